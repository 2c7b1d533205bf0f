/*
 * Pins down how amounts, dates, rates, sizes and durations are written in the two figure styles:
 * Polish with a decimal comma and grouped thousands, plain with a point and no groups. The style
 * is an argument of every formatter, so the C library's locale has no say in the result.
 * FigureStyleFromEnvironment is tested apart, as the step that picks a style from the environment
 * variables.
 */
#include "i18n/figures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdint>
#include <limits>
#include <string>

#include "support/scoped_env.h"

namespace txrv::i18n {
namespace {

using namespace std::chrono;
using testing::ScopedEnv;

// One figure as both styles write it, so that a row of a table checks the two together.
struct FigureCase {
    std::string polish;
    std::string plain;
};

TEST(MoneyText, RoundsToTheCentAndGroupsThousandsUnderPolish) {
    // Rounding comes before the grouping and the sign: 999.999 becomes 1000.00 and so gains a
    // group, while -0.001 becomes 0.00 and loses its minus.
    const struct {
        long double amount;
        FigureCase shown;
    } cases[] = {
        {47090.78L, {"47 090,78", "47090.78"}},
        {2162847.875L, {"2 162 847,88", "2162847.88"}},  // rounded to the cent
        {683.989999999998L, {"683,99", "683.99"}},       // a difference of doubles
        {-1234.5L, {"-1 234,50", "-1234.50"}},
        {-100000, {"-100 000,00", "-100000.00"}},
        {999.999L, {"1 000,00", "1000.00"}},
        {123, {"123,00", "123.00"}},
        {-0.001L, {"0,00", "0.00"}},  // never a minus zero
        {0, {"0,00", "0.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.plain);
        EXPECT_EQ(MoneyText(c.amount, FigureStyle::kPolish), c.shown.polish);
        EXPECT_EQ(MoneyText(c.amount, FigureStyle::kPlain), c.shown.plain);
    }
}

// A window's toolkit sets the C library's locale from the environment; its decimal comma
// must not reach the figures.
TEST(MoneyText, TheCLibrarysLocaleDoesNotMatter) {
    // Copied into a string, because a later setlocale call may overwrite the text its pointer
    // refers to.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // A refused setlocale leaves the locale as it was, so skipping here needs no restoring.
    if (std::setlocale(LC_NUMERIC, "pl_PL.UTF-8") == nullptr) GTEST_SKIP() << "no pl_PL.UTF-8";
    EXPECT_EQ(MoneyText(47090.78L, FigureStyle::kPolish), "47 090,78");
    EXPECT_EQ(MoneyText(47090.78L, FigureStyle::kPlain), "47090.78");
    EXPECT_EQ(SizeText(1258291, FigureStyle::kPlain), "1.2 MB");
    EXPECT_EQ(SecondsText(10.44, FigureStyle::kPolish), "10,4 s");
    // The checks above are EXPECT and not ASSERT, so a failed one still reaches this line and the
    // later tests get their locale back.
    std::setlocale(LC_NUMERIC, before.c_str());
}

TEST(FigureTexts, DatesRatesSizesAndDurations) {
    EXPECT_EQ(DateText(2024y / March / 14, FigureStyle::kPolish), "14.03.2024");
    EXPECT_EQ(DateText(2024y / March / 14, FigureStyle::kPlain), "2024-03-14");
    EXPECT_EQ(DateText(1920y / January / 1, FigureStyle::kPolish), "01.01.1920");
    // The rate arrives as text with a point; the styles differ in the separator and in the space
    // before the percent sign.
    const struct {
        std::string rate;
        FigureCase shown;
    } rates[] = {{"8.5", {"8,5 %", "8.5%"}}, {"20", {"20 %", "20%"}}, {"5.5", {"5,5 %", "5.5%"}}};
    for (const auto& c : rates) {
        EXPECT_EQ(RateText(c.rate, FigureStyle::kPolish), c.shown.polish);
        EXPECT_EQ(RateText(c.rate, FigureStyle::kPlain), c.shown.plain);
    }
    // Units step by 1024, and the unit is chosen by the rounded figure. 1048063 bytes are 1023.5
    // kB less a trace and stay 1023 kB; 1048100 are 1023.54 kB, which would round to 1024, so they
    // move up to 1.0 MB. In the same way 1073700000 bytes are 1023.96 MB and become 1.0 GB. GB
    // also takes the largest 64-bit value, 2^64 / 2^30 = 17179869184.
    const struct {
        std::uint64_t bytes;
        FigureCase shown;
    } sizes[] = {
        {0, {"0 B", "0 B"}},
        {1023, {"1023 B", "1023 B"}},
        {1024, {"1 kB", "1 kB"}},
        {756500, {"739 kB", "739 kB"}},
        {1048063, {"1023 kB", "1023 kB"}},
        {1048100, {"1,0 MB", "1.0 MB"}},  // would round to 1024 kB
        {1258291, {"1,2 MB", "1.2 MB"}},
        {1073700000, {"1,0 GB", "1.0 GB"}},
        {std::numeric_limits<std::uint64_t>::max(), {"17 179 869 184,0 GB", "17179869184.0 GB"}},
    };
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(SizeText(c.bytes, FigureStyle::kPolish), c.shown.polish);
        EXPECT_EQ(SizeText(c.bytes, FigureStyle::kPlain), c.shown.plain);
    }
    EXPECT_EQ(SecondsText(10.44, FigureStyle::kPolish), "10,4 s");
    EXPECT_EQ(SecondsText(10.44, FigureStyle::kPlain), "10.4 s");
    // Long durations stay in seconds, with the thousands grouped as in amounts.
    EXPECT_EQ(SecondsText(1234.5, FigureStyle::kPolish), "1 234,5 s");
}

// The locale of numbers, as POSIX orders the variables: LC_ALL over LC_NUMERIC over LANG, an
// empty one as if unset; LC_MESSAGES and LANGUAGE choose the messages only.
TEST(FigureStyleFromEnvironment, TakesTheLocaleOfNumbers) {
    // The language is compared as a whole word, with or without a territory or modifier: pl and
    // pl_PL@euro are Polish, plt_XX is not.
    const struct {
        const char* lcAll;
        const char* lcNumeric;
        const char* lang;
        FigureStyle style;
    } cases[] = {
        {"pl_PL.UTF-8", "", "", FigureStyle::kPolish},
        {"C.UTF-8", "pl_PL.UTF-8", "pl_PL.UTF-8", FigureStyle::kPlain},
        {"", "pl_PL.UTF-8", "en_US.UTF-8", FigureStyle::kPolish},
        {"", "C", "pl_PL.UTF-8", FigureStyle::kPlain},
        {"", "", "pl_PL.UTF-8", FigureStyle::kPolish},
        {"", "", "pl", FigureStyle::kPolish},
        {"", "", "pl_PL@euro", FigureStyle::kPolish},
        {"", "", "en_GB.UTF-8", FigureStyle::kPlain},
        {"", "", "POSIX", FigureStyle::kPlain},
        {"", "", "plt_XX", FigureStyle::kPlain},  // a language that only begins with "pl"
    };
    // Both stay Polish for the whole test, so a reader that consulted them would fail the plain
    // rows, such as en_GB.UTF-8.
    const ScopedEnv messages("LC_MESSAGES", "pl_PL.UTF-8");
    const ScopedEnv language("LANGUAGE", "pl");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll) + "|" + c.lcNumeric + "|" + c.lang);
        // These three last for one round of the loop, so no row sees the variables of the row
        // before.
        const ScopedEnv all("LC_ALL", c.lcAll);
        const ScopedEnv numeric("LC_NUMERIC", c.lcNumeric);
        const ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(FigureStyleFromEnvironment(), c.style);
    }
#ifndef _WIN32
    // Nothing set is the C locale on Linux (Windows asks its regional format instead).
    const ScopedEnv all("LC_ALL", ""), numeric("LC_NUMERIC", ""), lang("LANG", "");
    // LC_MESSAGES and LANGUAGE still say Polish here, and the figures are plain all the same.
    EXPECT_EQ(FigureStyleFromEnvironment(), FigureStyle::kPlain);
#endif
}

}  // namespace
}  // namespace txrv::i18n
