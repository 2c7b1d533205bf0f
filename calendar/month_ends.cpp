#include "calendar/month_ends.h"

#include <algorithm>
#include <string>

namespace txrv {
namespace {

// Characters 3 to 6 (MMYY) of a day's date text.
std::string MonthAndYear(DayNumber day) { return DayToDateText(day).substr(2); }

}  // namespace

MonthEnds BuildMonthEnds(std::uint16_t year) {
    MonthEnds ends{};
    ends[0] = DateTextToDay("0101" + TwoDigits(static_cast<std::uint8_t>(year % 100)));
    ends[13] = 65535;
    // From 2 January of the next year (1 January after a leap year) back to each month's end.
    DayNumber day = static_cast<DayNumber>(ends[0] + 366);
    std::string part = MonthAndYear(day);
    for (int m = 12; m >= 1; --m) {
        do {
            --day;
        } while (MonthAndYear(day) == part);
        ends[m] = day;
        part = MonthAndYear(day);
    }
    return ends;
}

int MonthIndex(const MonthEnds& monthEnds, DayNumber day) {
    int j = 0;
    while (monthEnds[j] < day) ++j;  // entry 13 (65535) ends every search
    return j;
}

namespace {

// The day number of 1 January of `year` (1920 to 2100). Every fourth year of these is a leap
// year: 2000 is, and 1900 and 2100 lie outside.
unsigned FirstDayOf(int year) {
    const unsigned years = static_cast<unsigned>(year - MonthLookup::kFirstYear);
    return years * 365 + (years + 3) / 4;
}

}  // namespace

int YearOfDay(DayNumber day) {
    int year = MonthLookup::kFirstYear + static_cast<int>(day / 366);
    while (FirstDayOf(year + 1) <= day) ++year;
    return year;
}

MonthLookup::MonthLookup(const MonthEnds& monthEnds)
    : rows_(65536), year_(YearOfDay(monthEnds[0])) {
    for (int k = 0; k < kYears; ++k) {
        const int year = kFirstYear + k;
        const unsigned first = FirstDayOf(year);
        const unsigned end = std::min(FirstDayOf(year + 1), 65536u);
        std::fill(rows_.begin() + first, rows_.begin() + end,
                  static_cast<std::uint8_t>(kOtherYearRows + k));
        months_[kOtherYearRows + k] =
            static_cast<std::uint8_t>(MonthIndex(monthEnds, static_cast<DayNumber>(first)));
    }
    // The statement year's own days, 1 January to 31 December, by their month index.
    for (unsigned day = monthEnds[0]; day <= monthEnds[12]; ++day) {
        const int month = MonthIndex(monthEnds, static_cast<DayNumber>(day));
        rows_[day] = static_cast<std::uint8_t>(month);
        months_[month] = static_cast<std::uint8_t>(month);
    }
}

}  // namespace txrv
