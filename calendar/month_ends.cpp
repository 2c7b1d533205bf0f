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

}  // namespace txrv
