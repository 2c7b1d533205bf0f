#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "calendar/month_ends.h"

namespace txrv {

// What adding a ledger up saw besides the totals: what a statement says when it ends.
struct RecordTally {
    // Records of any code dated in months 1 to 12 of the statement year. None means the
    // ledger holds nothing of that year: a statement of it counts nothing.
    std::size_t recordsInMonths = 0;
    // Records of the statement's own form (a rate or a book-column code) that fall into no
    // column of it, within the months it counts, and their amounts added up as counted.
    std::size_t uncounted = 0;
    long double uncountedSum = 0;
    // The calendar year of the statement's months; all records of the ledger; of them, those
    // dated in another year, and those dated after it; and the year most records are dated in
    // (the statement's when it has as many as any other).
    int year = 0;
    std::size_t records = 0;
    std::size_t recordsOtherYears = 0;
    std::size_t recordsAfterYear = 0;
    int commonYear = 0;
};

// Notes in `tally` the years the records fall in, from their count in each row of `lookup`.
void TallyYears(const MonthLookup& lookup, const std::size_t* recordsByRow, RecordTally& tally);

// The same from counts by row and any further index.
template <std::size_t Columns>
void TallyYears(const MonthLookup& lookup, const std::size_t (&hits)[MonthLookup::kRows][Columns],
                RecordTally& tally) {
    std::size_t byRow[MonthLookup::kRows] = {};
    for (int row = 0; row < MonthLookup::kRows; ++row) {
        for (const std::size_t n : hits[row]) byRow[row] += n;
    }
    TallyYears(lookup, byRow, tally);
}

// What totals were added up from: the ledger on disk, the statement year's month ends and the
// last month counted; what a message about one of their figures names, and where the records
// behind it are found again.
struct TotalsSource {
    std::filesystem::path ledger;
    MonthEnds monthEnds{};
    std::uint16_t monthLimit = 12;
};

}  // namespace txrv
