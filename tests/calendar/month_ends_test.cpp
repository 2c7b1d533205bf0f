#include "calendar/month_ends.h"

#include <gtest/gtest.h>

namespace txrv {
namespace {

TEST(BuildMonthEndsTest, GivesTheDocumentedTables) {
    struct Case {
        std::uint16_t year;
        MonthEnds ends;
    };
    const Case cases[] = {
        {2024,
         {37986, 38016, 38045, 38076, 38106, 38137, 38167, 38198, 38229, 38259, 38290, 38320, 38351,
          65535}},
        // The one-digit remainder 5 must be written as 05.
        {2005,
         {31047, 31077, 31105, 31136, 31166, 31197, 31227, 31258, 31289, 31319, 31350, 31380, 31411,
          65535}},
        {2000,
         {29220, 29250, 29279, 29310, 29340, 29371, 29401, 29432, 29463, 29493, 29524, 29554, 29585,
          65535}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(BuildMonthEnds(c.year), c.ends);
    }
}

// Every year the day numbers hold gets its own months, also outside the two-digit window
// of the date texts (1940 to 2039).
TEST(BuildMonthEndsTest, EveryYearTheDayNumbersHoldGetsItsOwnMonths) {
    for (int year = kFirstDayNumberYear; year <= kLastDayNumberYear; ++year) {
        SCOPED_TRACE(year);
        const MonthEnds ends = BuildMonthEnds(static_cast<std::uint16_t>(year));
        const MonthEnds next = BuildMonthEnds(static_cast<std::uint16_t>(year + 1));
        if (year < kLastDayNumberYear) EXPECT_EQ(ends[12] + 1, next[0]);
        EXPECT_EQ(ends[2] - ends[1], year % 4 == 0 ? 29 : 28);
        EXPECT_EQ(ends[12] - ends[0], year % 4 == 0 ? 365 : 364);
        if (year >= 1940 && year <= 2039) {
            // Inside the window the date texts agree, day for day.
            const std::string yy = TwoDigits(static_cast<std::uint8_t>(year % 100));
            EXPECT_EQ(ends[0], DateTextToDay("0101" + yy));
            EXPECT_EQ(ends[12], DateTextToDay("3112" + yy));
        }
    }
    EXPECT_EQ(BuildMonthEnds(1920)[0], 0);
    EXPECT_EQ(BuildMonthEnds(2098)[12], 65379);  // 31 December 2098
}

TEST(BuildMonthEndsTest, OutsideTheDayNumbersOnlyTheLastTwoDigitsMatter) {
    EXPECT_EQ(BuildMonthEnds(2105), BuildMonthEnds(2005));
    EXPECT_EQ(BuildMonthEnds(2039)[12], DateTextToDay("311239"));
    EXPECT_EQ(BuildMonthEnds(1940)[0], 7305);
}

TEST(MonthIndexTest, PlacesDaysInTheMonthsOf2005) {
    const MonthEnds ends = BuildMonthEnds(2005);
    struct Case {
        DayNumber day;
        int index;
    };
    const Case cases[] = {
        {0, 0},      {31046, 0},  {31047, 0},  // on or before 1 January
        {31048, 1},  {31077, 1},  {31078, 2},  // 2 January to 31 January, then February
        {31411, 12}, {31412, 13}, {65534, 13}, {65535, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(MonthIndex(ends, c.day), c.index);
    }
}

TEST(MonthLookupTest, AgreesWithMonthIndexForEveryDay) {
    for (std::uint16_t year : {1940, 1999, 2000, 2005, 2024, 2038, 2039}) {
        SCOPED_TRACE(year);
        const MonthEnds ends = BuildMonthEnds(year);
        const MonthLookup lookup(ends);
        for (unsigned day = 0; day <= 65535; ++day) {
            ASSERT_EQ(lookup(static_cast<DayNumber>(day)),
                      MonthIndex(ends, static_cast<DayNumber>(day)))
                << day;
        }
    }
}

}  // namespace
}  // namespace txrv
