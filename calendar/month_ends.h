#pragma once

#include <array>
#include <cstdint>

#include "calendar/day_number.h"

namespace txrv {

// A statement year's 1 January, its twelve month ends and the sentinel 65535.
using MonthEnds = std::array<DayNumber, 14>;

// The month ends of the year. Only its last two digits matter: any year gets the table of
// the year with those digits in the window 1940 to 2039 (2098 that of 1998).
MonthEnds BuildMonthEnds(std::uint16_t year);

// The smallest j (0 to 13) with monthEnds[j] >= day: 0 on or before 1 January,
// 1 to 12 the months, 13 after 31 December.
int MonthIndex(const MonthEnds& monthEnds, DayNumber day);

// MonthIndex of one MonthEnds as a table, for loops over every ledger record:
// a lookup with no branch to mispredict when dates come out of order.
class MonthLookup {
  public:
    // monthEnds ascends, as BuildMonthEnds gives it.
    explicit MonthLookup(const MonthEnds& monthEnds);

    // The same as MonthIndex(monthEnds, day).
    int operator()(DayNumber day) const {
        const unsigned after = day > first_ ? static_cast<unsigned>(day - first_) : 0u;
        return index_[after < kDays ? after : kDays - 1];
    }

  private:
    // Days after 1 January up to the year's end, then one entry for every later day.
    static constexpr unsigned kDays = 368;
    DayNumber first_;
    std::uint8_t index_[kDays];
};

}  // namespace txrv
