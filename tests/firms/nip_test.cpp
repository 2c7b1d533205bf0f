/*
 * Checks two views of a tax number: IsValidNip judges its digits and check digit, while NipKey
 * reduces a text to a form for comparing. Both accept blanks, dashes, dots, a leading = and the
 * prefix PL.
 */
#include "firms/nip.h"

#include <gtest/gtest.h>

namespace txrv::firms {
namespace {

struct NipCase {
    const char* title;
    const char* nip;
    bool valid;
};

// The check digit is the weighted sum of the first nine digits modulo 11. For 123456321 the sum is
// 118 and the remainder 8, the last digit of 1234563218. For 725100203 it is 120 and the remainder
// 10, which no digit can match; it must not be folded to the 0 at the end.
TEST(IsValidNip, Table) {
    const NipCase cases[] = {
        {"plain ten digits", "1234563218", true},
        {"dashed", "123-456-32-18", true},
        {"dashed the other way", "123-45-63-218", true},
        {"blanks and a trailing blank", " 123 456 32 18 ", true},
        {"check digit zero", "526-000-12-00", true},
        {"wrong check digit", "123-456-32-19", false},
        {"remainder ten is never valid", "725-100-20-30", false},
        {"nine digits", "123-456-32-1", false},
        {"eleven digits", "123-456-32-181", false},
        {"a letter", "123-456-32-1X", false},
        {"country prefix", "PL1234563218", true},
        {"country prefix and dots", "PL 123.456.32.18", true},
        {"a stray = in front", "=123-456-32-18", true},
        {"a prefix that is no country", "DE1234563218", false},
        {"empty", "", false},
        {"all zeros: remainder 0, check 0", "0000000000", true},
    };
    for (const NipCase& c : cases) EXPECT_EQ(IsValidNip(c.nip), c.valid) << c.title;
}

// Two texts are one tax number when their keys are equal: the digits alone.
TEST(NipKey, Table) {
    // A key says nothing about validity: letters other than a leading PL stay, and a text of
    // blanks and = gives the same empty key as no text.
    const struct {
        const char* title;
        const char* nip;
        const char* key;
    } cases[] = {
        {"dashed", "526-000-12-46", "5260001246"},
        {"plain", "5260001246", "5260001246"},
        {"blanks", " 526 000 12 46 ", "5260001246"},
        {"dots", "526.000.12.46", "5260001246"},
        {"a stray = in front, as a shifted entity file gives it", "=526-000-12-46", "5260001246"},
        {"country prefix", "PL 526-000-12-46", "5260001246"},
        {"country prefix in small letters", "pl5260001246", "5260001246"},
        {"one digit apart stays apart", "526-000-12-47", "5260001247"},
        {"a letter stays", "526-000-12-4X", "526000124X"},
        {"PL inside is no prefix", "526PL0001246", "526PL0001246"},
        {"nothing but blanks and =", " = ", ""},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NipKey(c.nip), c.key) << c.title;
}

}  // namespace
}  // namespace txrv::firms
