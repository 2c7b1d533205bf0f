#pragma once

#include <array>
#include <cstdint>

#include "calendar/day_number.h"

namespace txrv {

// A statement year's 1 January, its twelve month ends and the sentinel 65535.
using MonthEnds = std::array<DayNumber, 14>;

// The month ends of the year; only its last two digits matter.
MonthEnds BuildMonthEnds(std::uint16_t year);

// The smallest j (0 to 13) with monthEnds[j] >= day: 0 on or before 1 January,
// 1 to 12 the months, 13 after 31 December.
inline int MonthIndex(const MonthEnds& monthEnds, DayNumber day) {
    // Called once per counted ledger record, so it stays inline; entry 13 ends every search.
    int j = 0;
    while (monthEnds[j] < day) ++j;
    return j;
}

}  // namespace txrv
