#include "ledger/revenue_totals.h"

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

RevenueGathering::RevenueGathering(const MonthEnds& monthEnds)
    : monthEnds_(monthEnds), month_(monthEnds) {
    for (auto& sign : signs_) {
        sign[0] = kRevenueSigns[0];
        sign[1] = kRevenueSigns[1];
    }
}

int RevenueGathering::ColumnOf(std::string_view code) {
    const int column = RevenueColumn(code);
    return column == 0 && IsUncountedRevenueCode(code) ? kUnknownRate : column;
}

void RevenueGathering::AddBlock(const unsigned char* records, std::size_t count) {
    // The column in a local: the byte stores of Note could alias the member.
    int column = column_;
    for (std::size_t k = 0; k < count; ++k) {
        const unsigned char* bytes = records + k * kLedgerRecordSize;
        if (previousCode_.Replace(bytes, LedgerCodeLength(bytes))) {
            column = columns_.Find(bytes, ColumnOf);
        }
        const int row = month_.Row(LedgerDate(bytes));
        ++hits_[row][column];
        const unsigned month = static_cast<unsigned>(row - 1);  // 0 to 11 for the year's months
        block_.Note(k, month < 12 && column != 0 ? Cell(static_cast<int>(month) + 1, column) : 0);
    }
    column_ = column;
    block_.AddUp(records, count, sums_, signs_);
}

RevenueTotals RevenueGathering::Totals(const std::filesystem::path& ledgerFile) const {
    RevenueTotals totals;
    totals.source = {ledgerFile, monthEnds_, 12};
    for (int m = 1; m <= 12; ++m) {
        for (int c = 1; c <= 6; ++c) totals.at[m - 1][c - 1] = sums_[Cell(m, c)];
        totals.tally.uncountedSum += sums_[Cell(m, kUnknownRate)];
    }
    for (int m = 1; m <= 12; ++m) {
        for (int c = 0; c <= kUnknownRate; ++c) totals.tally.recordsInMonths += hits_[m][c];
        totals.tally.uncounted += hits_[m][kUnknownRate];
    }
    TallyYears(month_, hits_, totals.tally);
    return totals;
}

RevenueTotals AddUpRevenue(const std::filesystem::path& ledgerFile, const MonthEnds& monthEnds,
                           LedgerBlock& block) {
    return ReadSteadily([&] {
        RevenueGathering gathering(monthEnds);
        ReadLedgerBlocks(
            ledgerFile,
            [&](const unsigned char* records, std::size_t count) {
                gathering.AddBlock(records, count);
            },
            block);
        return gathering.Totals(ledgerFile);
    });
}

RevenueTotals AddUpRevenue(const std::filesystem::path& ledgerFile, const MonthEnds& monthEnds) {
    LedgerBlock block;
    return AddUpRevenue(ledgerFile, monthEnds, block);
}

}  // namespace txrv
