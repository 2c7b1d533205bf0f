#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "calendar/month_ends.h"

namespace txrv {

// The tax book's figures of one statement, after the column moves.
struct TaxBookTotals {
    // at[month - 1][bookColumn - 7], months 1 to 12, book columns 7 to 14.
    long double at[12][8] = {};
    long double YearStartSum = 0;
    long double PeriodLastAmount = 0;
    long double Code19Sum = 0;
};

// The book column (7 to 14) of a record's code, 0 when it has none.
int TaxBookColumn(std::string_view code);

// Adds up the ledger at ledgerPath (a program name, see NativePath) for the year
// of monthEnds, counting months 1 to monthLimit (0 to 12), then moves the
// columns. Throws IoError on any file error.
TaxBookTotals AddUpTaxBook(const std::string& ledgerPath, const MonthEnds& monthEnds,
                           std::uint16_t monthLimit);

// The column moves after the last record, on totals gathered up to monthLimit.
void MoveTaxBookColumns(TaxBookTotals& totals, std::uint16_t monthLimit);

}  // namespace txrv
