#include "firms/nip.h"

#include <gtest/gtest.h>

namespace txrv::firms {
namespace {

struct NipCase {
    const char* title;
    const char* nip;
    bool valid;
};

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
        {"country prefix", "PL1234563218", false},
        {"empty", "", false},
        {"all zeros: remainder 0, check 0", "0000000000", true},
    };
    for (const NipCase& c : cases) EXPECT_EQ(IsValidNip(c.nip), c.valid) << c.title;
}

}  // namespace
}  // namespace txrv::firms
