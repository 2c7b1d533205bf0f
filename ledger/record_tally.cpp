/*
 * Turns record counts per lookup row into year figures; rows before kOtherYearRows belong to the
 * statement year, the rest to others.
 */
#include "ledger/record_tally.h"

namespace txrv {

void TallyYears(const MonthLookup& lookup, const std::size_t* recordsByRow, RecordTally& tally) {
    std::size_t inYear = 0;
    for (int row = 0; row < MonthLookup::kOtherYearRows; ++row) inYear += recordsByRow[row];
    tally.year = lookup.Year();
    tally.records = inYear;
    tally.recordsOtherYears = 0;
    tally.recordsAfterYear = 0;
    tally.commonYear = lookup.Year();
    std::size_t most = inYear;
    for (int row = MonthLookup::kOtherYearRows; row < MonthLookup::kRows; ++row) {
        const std::size_t n = recordsByRow[row];
        tally.records += n;
        tally.recordsOtherYears += n;
        if (lookup.MonthOfRow(row) == 13) tally.recordsAfterYear += n;
        // Strictly more, so the first of equals stays: 5 in the year, then rows of 5, 8 and 8,
        // give the first 8's year.
        if (n > most) {
            most = n;
            tally.commonYear = lookup.YearOfRow(row);
        }
    }
}

}  // namespace txrv
