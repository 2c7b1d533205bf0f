/*
 * Finds the lump-sum rate in a record's code and adds amounts up by month and rate. AddUpRevenue
 * feeds blocks to a RevenueGathering, whose sums_ sorts the codes through RuleOf; Totals copies
 * the cells out once the read has ended. The uncounted check also asks the tax book's column
 * function, so a code that book counts is not reported here as an unknown rate.
 */
#include "ledger/revenue_totals.h"

#include "ledger/reader.h"
#include "ledger/tax_book_totals.h"

namespace txrv {

int RevenueColumn(std::string_view code) {
    if (code.size() < 4 || code[0] != '-' || code[1] != '0') return 0;
    // The third character is not looked at; the slice is characters 4 to 7.
    const std::string_view slice = code.substr(3, 4);
    // Each rate starts at a multiple of 5, counted from 1, so the division gives its column: "-0
    // -17" has the slice "-17", found at index 9, and (9 + 1) / 5 is 2.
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
    : sums_(monthEnds, [](int) { return kRevenueSigns[0]; }) {}

CodeColumn RevenueGathering::RuleOf(std::string_view code) {
    const int column = RevenueColumn(code);
    CodeColumn rule;
    rule.column = static_cast<std::uint8_t>(
        column == 0 && IsUncountedRevenueCode(code) ? kUnknownRate : column);
    return rule;
}

void RevenueGathering::AddBlock(const unsigned char* records, std::size_t count) {
    sums_.AddBlock(records, count, RuleOf, [](int, const RecordRun&) {});
}

RevenueTotals RevenueGathering::Totals(const std::filesystem::path& ledgerFile) const {
    RevenueTotals totals;
    totals.source = {ledgerFile, sums_.Ends(), 12};
    for (int m = 1; m <= 12; ++m) {
        // Index 7 stays out of the table; its amounts go to uncountedSum alone.
        for (int c = 1; c <= 6; ++c) totals.at[m - 1][c - 1] = sums_.Sum(m, c);
        totals.tally.uncountedSum += sums_.Sum(m, kUnknownRate);
    }
    const auto& hits = sums_.Hits();
    for (int m = 1; m <= 12; ++m) {
        // Starts at index 0: a record without a rate still shows that the ledger holds something
        // of the year.
        for (int c = 0; c <= kUnknownRate; ++c) totals.tally.recordsInMonths += hits[m][c];
        totals.tally.uncounted += hits[m][kUnknownRate];
    }
    TallyYears(sums_.Months(), hits, totals.tally);
    return totals;
}

RevenueTotals AddUpRevenue(const std::filesystem::path& ledgerFile, const MonthEnds& monthEnds,
                           LedgerBlock& block) {
    return ReadSteadily([&] {
        // Made anew for each attempt, so a repeated read does not add to the sums of one that saw
        // the file change.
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
