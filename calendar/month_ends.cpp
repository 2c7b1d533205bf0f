#include "calendar/month_ends.h"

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

MonthLookup::MonthLookup(const MonthEnds& monthEnds) : first_(monthEnds[0]) {
    // Entry k answers for the day k days after 1 January; the last, for every day after.
    for (unsigned k = 0; k < kDays; ++k) {
        const unsigned day = first_ + k;
        index_[k] = static_cast<std::uint8_t>(
            k == kDays - 1
                ? 13
                : MonthIndex(monthEnds, static_cast<DayNumber>(day > 65535 ? 65535 : day)));
    }
}

}  // namespace txrv
