#include "ledger/revenue_totals.h"

#include <cmath>

#include "ledger/counted_records.h"
#include "ledger/reader.h"
#include "ledger/tax_book_totals.h"

namespace txrv {

int RevenueColumn(std::string_view code) {
    if (code.size() < 4 || code[0] != '-' || code[1] != '0') return 0;
    // The third character is not looked at; the slice is characters 4 to 7.
    const std::string_view slice = code.substr(3, 4);
    static constexpr std::string_view kLookup = "xxx -20  -17  -8.5 -5.5 -3   -10";
    // Its first position in the lookup text (from 1), divided by 5. A plain scan:
    // it runs for every change of code, and the text is short.
    for (std::size_t at = 0; at + slice.size() <= kLookup.size(); ++at) {
        if (kLookup[at] == slice[0] && kLookup.substr(at, slice.size()) == slice) {
            return static_cast<int>((at + 1) / 5);
        }
    }
    return 0;
}

bool IsUncountedRevenueCode(std::string_view code) {
    return code.size() >= 4 && code.starts_with("-0") && RevenueColumn(code) == 0 &&
           TaxBookColumn(code) == 0;
}

std::string_view RevenueRateText(int column) {
    static constexpr std::string_view kRates[] = {"20", "17", "8.5", "5.5", "3", "10"};
    return column >= 1 && column <= 6 ? kRates[column - 1] : std::string_view();
}

RevenueTotals AddUpRevenue(const std::filesystem::path& ledgerFile, const MonthEnds& monthEnds,
                           LedgerBlock& block) {
    // Records that reach no month (index 0 or 13) or no column (0) are added into
    // spare cells that are then dropped: one unconditional addition per record
    // keeps the loop free of branches that codes and dates out of order would
    // mispredict. The real cells see the same additions in the same order.
    // Column 7 gathers the codes of an unknown rate, which the statement leaves out. The
    // records are counted the same way, cell by cell (cheaper than tests per record).
    constexpr int kUnknownRate = 7;
    long double cells[14][8] = {};
    std::size_t hits[14][8] = {};
    const MonthLookup monthIndex(monthEnds);
    int column = 0;
    ReadLedger(
        ledgerFile,
        [&](LedgerRecord& record, bool codeIsNew) {
            if (codeIsNew) {
                column = RevenueColumn(record.Code);
                if (column == 0 && IsUncountedRevenueCode(record.Code)) column = kUnknownRate;
            }
            const int month = monthIndex(record.Date);
            ++hits[month][column];
            cells[month][column] += kRevenueSigns[record.Negative != 0] * record.Amount;
        },
        block);
    RevenueTotals totals;
    for (int m = 1; m <= 12; ++m) {
        for (int c = 1; c <= 6; ++c) {
            // A NaN or infinite amount spreads into its cell's sum: checked once per cell
            // here, not once per record in the loop above.
            if (!std::isfinite(cells[m][c])) {
                ThrowAmountError(ledgerFile, StatementKind::Revenue, monthEnds, 12);
            }
            totals.at[m - 1][c - 1] = cells[m][c];
        }
        totals.tally.uncountedSum += cells[m][kUnknownRate];
    }
    for (int m = 1; m <= 12; ++m) {
        for (int c = 0; c <= kUnknownRate; ++c) totals.tally.recordsInMonths += hits[m][c];
        totals.tally.uncounted += hits[m][kUnknownRate];
    }
    return totals;
}

RevenueTotals AddUpRevenue(const std::filesystem::path& ledgerFile, const MonthEnds& monthEnds) {
    LedgerBlock block;
    return AddUpRevenue(ledgerFile, monthEnds, block);
}

}  // namespace txrv
