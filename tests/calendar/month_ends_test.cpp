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

// Inside the window of the date texts (1940 to 2039) every year gets its own months, day for
// day as the date texts give them.
TEST(BuildMonthEndsTest, EveryYearOfTheWindowGetsItsOwnMonths) {
    for (int year = 1940; year <= 2039; ++year) {
        SCOPED_TRACE(year);
        const MonthEnds ends = BuildMonthEnds(static_cast<std::uint16_t>(year));
        if (year < 2039) {
            EXPECT_EQ(ends[12] + 1, BuildMonthEnds(static_cast<std::uint16_t>(year + 1))[0]);
        }
        EXPECT_EQ(ends[2] - ends[1], year % 4 == 0 ? 29 : 28);
        EXPECT_EQ(ends[12] - ends[0], year % 4 == 0 ? 365 : 364);
        const std::string yy = TwoDigits(static_cast<std::uint8_t>(year % 100));
        EXPECT_EQ(ends[0], DateTextToDay("0101" + yy));
        EXPECT_EQ(ends[12], DateTextToDay("3112" + yy));
    }
}

// Any other year gets the table of the year with its last two digits inside the window: a
// firm folder of the 1990s (WELDAN98 gives 2098) is added up with the days of 1998.
TEST(BuildMonthEndsTest, OutsideTheWindowOnlyTheLastTwoDigitsMatter) {
    const struct {
        std::uint16_t year, same;
    } cases[] = {{2098, 1998}, {2099, 1999}, {2040, 1940}, {1920, 2020},
                 {1939, 2039}, {2105, 2005}, {2224, 2024}, {0, 2000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(BuildMonthEnds(c.year), BuildMonthEnds(c.same));
    }
    EXPECT_EQ(BuildMonthEnds(2098)[0], DateTextToDay("010198"));
    EXPECT_EQ(BuildMonthEnds(2099)[12], DateTextToDay("311299"));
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

// Every day's row tells its calendar year, and the statement year's days keep their months:
// another year's row never holds a day of the statement year.
TEST(MonthLookupTest, RowsTellTheYearOfEveryDay) {
    for (std::uint16_t year : {1940, 2000, 2024, 2039}) {
        SCOPED_TRACE(year);
        const MonthLookup lookup(BuildMonthEnds(year));
        EXPECT_EQ(lookup.Year(), year);
        for (unsigned day = 0; day <= 65535; ++day) {
            const auto d = static_cast<DayNumber>(day);
            const int row = lookup.Row(d);
            ASSERT_EQ(lookup.YearOfRow(row), std::stoi(IsoDate(d).substr(0, 4))) << day;
            ASSERT_EQ(row < MonthLookup::kOtherYearRows, lookup.YearOfRow(row) == year) << day;
            ASSERT_EQ(YearOfDay(d), lookup.YearOfRow(row)) << day;
        }
    }
}

}  // namespace
}  // namespace txrv
