#pragma once

#include <array>
#include <cstdint>
#include <vector>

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

// MonthIndex of one MonthEnds as a table over every day number, for loops over every
// ledger record: a lookup with no branch to mispredict when dates come out of order. It also
// tells the other years apart: each day has a row, the rows of the statement year's days
// being their month indexes (0 for 1 January), then one row for each other year.
class MonthLookup {
  public:
    // The first row of another year, the first year the day numbers hold, and how many.
    static constexpr int kOtherYearRows = 13;
    static constexpr int kFirstYear = 1920;
    static constexpr int kYears = 180;  // 1920 to 2099: day 65535 falls in 2099
    static constexpr int kRows = kOtherYearRows + kYears;

    // monthEnds ascends, as BuildMonthEnds gives it.
    explicit MonthLookup(const MonthEnds& monthEnds);

    // The row of a day: 0 to 12 within the statement year (its MonthIndex), else that of its
    // year.
    int Row(DayNumber day) const { return rows_[day]; }
    // The row of every day number: Rows()[day] is Row(day).
    const std::uint8_t* Rows() const { return rows_.data(); }
    // The MonthIndex of the days of a row: for another year 0 before the statement year, 13
    // after it.
    int MonthOfRow(int row) const { return months_[row]; }
    // The calendar year of the days of a row.
    int YearOfRow(int row) const {
        return row < kOtherYearRows ? year_ : kFirstYear + row - kOtherYearRows;
    }
    // The statement year: that of monthEnds[0].
    int Year() const { return year_; }

    // The same as MonthIndex(monthEnds, day).
    int operator()(DayNumber day) const { return MonthOfRow(Row(day)); }

  private:
    // One per day number; on the heap, so that totals kept on a thread's stack stay small.
    std::vector<std::uint8_t> rows_;
    std::array<std::uint8_t, kRows> months_{};
    int year_ = 0;
};

// The calendar year of a day number.
int YearOfDay(DayNumber day);

}  // namespace txrv
