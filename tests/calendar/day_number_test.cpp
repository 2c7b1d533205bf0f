/*
 * Pins down the conversions between six-digit day-month-year texts, day numbers counted from 1
 * January 1920 as 0, and ISO dates, plus the small integer helpers beside them. Tables fix the
 * edge cases by hand, and loops then cover whole ranges. The writer is checked against the reader
 * and against a calendar stepped here without the library, so a mistake shared by reader and
 * writer still shows. The ISO form is in turn compared with the writer's text.
 */
#include "calendar/day_number.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace txrv {
namespace {

TEST(DateTextToDayTest, ReadsTheDocumentedExamples) {
    struct Case {
        std::string text;
        DayNumber day;
    };
    // Zero means that the text gives no date. It cannot be confused with a date of the window,
    // whose numbers run from 7305 to 43829. Days and months out of range roll over instead of
    // giving 0.
    const Case cases[] = {
        {"010140", 7305},   // first day of the two-digit window
        {"311239", 43829},  // last day of the window
        {"010100", 29220},
        {"290200", 29279},   // 29 February 2000
        {"10125", 38352},    // five digits: one-digit day
        {"0101205", 36525},  // only the first six characters count: 010120
        {"1.1.05", 0},       // four digits only
        {"01.01.05", 0},     // cut to "01.01." before the dots are dropped
        {"123", 0},
        {"abcdef", 0},
        {"", 0},
        {"310299", 28916},  // day 31 of February 1999 runs into 3 March
        {"011399", 29220},  // month 13 of 1999 is January 2000
        {"000100", 29219},  // day 0 of January is 31 December of the year before
        {"010124", 37986},
        {"311224", 38351},
        {"010120", 36525},  // 2020, not 1920: two-digit years stop at 2039
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(DateTextToDay(c.text), c.day);
    }
}

TEST(DayToDateTextTest, WritesTheDocumentedExamples) {
    struct Case {
        DayNumber day;
        std::string text;
    };
    // With 1 January 1920 as 0, 29 February is 31 + 28 = 59, so 1 March is 60.
    const Case cases[] = {
        {0, ""},           {1, "020120"},     {59, "290220"},    {60, "010320"},
        {7305, "010140"},  {29279, "290200"}, {28916, "030399"}, {38351, "311224"},
        {65000, "171297"}, {65001, "  ??"},   {65535, "  ??"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(DayToDateText(c.day), c.text);
    }
}

// Only the window can round-trip, because the text drops the century: day 1 is written "020120",
// which reads back as 2 January 2020, day 36526.
TEST(DayToDateTextTest, RoundTripsEveryDateOfTheWindow) {
    for (DayNumber day = DateTextToDay("010140"); day <= DateTextToDay("311239"); ++day) {
        const std::string text = DayToDateText(day);
        ASSERT_EQ(DateTextToDay(text), day) << text;
    }
}

TEST(DayToDateTextTest, FollowsTheGregorianCalendarDayByDay) {
    // Walk forward from 2 January 1920 with our own month lengths and compare.
    int day = 2, month = 1, year = 1920;
    for (int n = 1; n <= 65000; ++n) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%02d%02d%02d", day, month, year % 100);
        ASSERT_EQ(DayToDateText(static_cast<DayNumber>(n)), expected) << n;
        // 2000 is the only century year on this walk, and the 400-year rule keeps its 29 February.
        const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
        const int lengths[12] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // After 31 December day becomes 32, which resets it to 1; month then reaches 13 and wraps
        // to 1 as the year advances.
        if (++day > lengths[month - 1]) {
            day = 1;
            if (++month > 12) month = 1, ++year;
        }
    }
}

TEST(IsoDateTest, NamesTheSameDayAsTheDateText) {
    // Day 0 has an ISO date but an empty date text, so the loop below starts at 1.
    EXPECT_EQ(IsoDate(0), "1920-01-01");
    EXPECT_EQ(IsoDate(DateTextToDay("290224")), "2024-02-29");
    for (int n = 1; n <= 65000; ++n) {
        // From "2024-02-29" the slices at 8, 5 and 2 give "29", "02" and "24", joined as "290224".
        const std::string iso = IsoDate(static_cast<DayNumber>(n));
        ASSERT_EQ(DayToDateText(static_cast<DayNumber>(n)),
                  iso.substr(8, 2) + iso.substr(5, 2) + iso.substr(2, 2))
            << n;
    }
}

TEST(ShortStrToIntTest, ConvertsLikeTheDateReaderExpects) {
    struct Case {
        std::string text;
        std::int32_t value;
    };
    // The smallest value is spelled -2147483647 - 1 because 2147483648 does not fit an int before
    // the minus applies. Leading spaces use up the 12 characters too.
    const Case cases[] = {
        {"", 0},
        {"    ", 0},
        {"  42", 42},
        {"4 2", 0},
        {"42 ", 0},
        {"-7", -7},
        {"+7", 7},
        {"-", 0},
        {"07", 7},
        {"$1F", 31},
        {"0x1f", 31},
        {"1x", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 0},
        {"-2147483649", 0},
        {"000000000012", 12},
        {"0000000000123", 12},  // only the first 12 characters count
        {"           5", 5},
        {"            5", 0},  // the 5 is the 13th character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(ShortStrToInt(c.text), c.value);
    }
}

TEST(ShortStrToIntBoundedTest, TurnsTheExtremesIntoZero) {
    EXPECT_EQ(ShortStrToIntBounded("2147483647"), 0);
    EXPECT_EQ(ShortStrToIntBounded("-2147483648"), 0);
    // The lower limit is one above the type's minimum, so the values that pass are symmetric:
    // -2147483646 to 2147483646.
    EXPECT_EQ(ShortStrToIntBounded("-2147483647"), 0);
    EXPECT_EQ(ShortStrToIntBounded("2147483646"), 2147483646);
    EXPECT_EQ(ShortStrToIntBounded("-2147483646"), -2147483646);
    EXPECT_EQ(ShortStrToIntBounded("12"), 12);
}

TEST(TwoDigitsTest, PadsBelowTen) {
    EXPECT_EQ(TwoDigits(0), "00");
    EXPECT_EQ(TwoDigits(5), "05");
    EXPECT_EQ(TwoDigits(10), "10");
    EXPECT_EQ(TwoDigits(99), "99");
}

}  // namespace
}  // namespace txrv
