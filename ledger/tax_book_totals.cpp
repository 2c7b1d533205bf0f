/*
 * Sorts ledger records by code into book columns, stock-takings and code 19, and adds them up in
 * one pass. Blocks go through RuleOf into sums_, which hands runs of the two special kinds to
 * AddStockTakings or AddCode19. Totals reads the gathered state without altering it, so one
 * gathering can serve several month limits. Blocks must come in file order, since the last
 * stock-taking counts.
 */
#include "ledger/tax_book_totals.h"

#include <cassert>

#include "ledger/reader.h"
#include "ledger/revenue_totals.h"

namespace txrv {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int TaxBookColumn(std::string_view code) {
    if (code.empty() || code[0] != '-') return 0;
    int column;
    if (code.size() >= 3 && IsDigit(code[1]) && IsDigit(code[2])) {
        // The usual form, a minus and two digits, without the general conversion:
        // it runs for every change of code.
        column = (code[1] - '0') * 10 + (code[2] - '0');
    } else {
        // Codes without two digits after the minus, such as "-7", come this way.
        column = ShortStrToInt(code.substr(1, 2));
    }
    return column >= 7 && column <= 14 ? column : 0;
}

// "-15" is uncounted, but "-05-20" is not: its number is outside 7 to 14, yet RevenueColumn finds
// the rate "-20" in it.
bool IsUncountedTaxBookCode(std::string_view code) {
    return code.size() >= 3 && code[0] == '-' && IsDigit(code[1]) && IsDigit(code[2]) &&
           TaxBookColumn(code) == 0 && !code.starts_with("-17-I") && RevenueColumn(code) == 0;
}

TaxBookCode ClassifyTaxBookCode(std::string_view code) {
    TaxBookCode rule;
    rule.column = TaxBookColumn(code);
    rule.signs[0] = TaxBookSign(rule.column);
    rule.signs[1] = -rule.signs[0];
    rule.inventory = code.size() >= 5 && code.starts_with("-17-I");
    rule.code19 = code.size() == 2 && code == "19";
    rule.uncounted = IsUncountedTaxBookCode(code);
    return rule;
}

// Adding 6 turns an index into its book column, 1 into 7 and 8 into 14. Index 9 would become 15
// and subtract, hence the exception.
TaxBookGathering::TaxBookGathering(const MonthEnds& monthEnds)
    : sums_(monthEnds, [](int column) {
          // The codes of an unknown book column count as those of no column.
          return TaxBookSign(column != kUnknownColumn ? column + 6 : 0);
      }) {}

CodeColumn TaxBookGathering::RuleOf(std::string_view code) {
    const TaxBookCode rule = ClassifyTaxBookCode(code);
    CodeColumn column;
    column.column = static_cast<std::uint8_t>(rule.column != 0 ? rule.column - 6
                                              : rule.uncounted ? kUnknownColumn
                                                               : 0);
    // Both special kinds have column index 0, so their amounts reach the totals only through the
    // run handlers.
    column.special = rule.inventory ? kStockTaking : rule.code19 ? kCode19 : 0;
    return column;
}

void TaxBookGathering::AddBlock(const unsigned char* records, std::size_t count) {
    sums_.AddBlock(records, count, RuleOf, [this](int kind, const RecordRun& run) {
        if (kind == kStockTaking) {
            AddStockTakings(run);
        } else {
            AddCode19(run);
        }
    });
}

// The sums in locals for the run: an 80-bit value through memory for every record is slow.

void TaxBookGathering::AddCode19(const RecordRun& run) {
    long double sum = code19Sum_;
    // Amounts count as stored: the Negative flag is not applied.
    for (std::size_t k = 0; k < run.count; ++k) sum += LedgerAmount(run[k]);
    code19Sum_ = sum;
}

void TaxBookGathering::AddStockTakings(const RecordRun& run) {
    long double yearStart = yearStartSum_;
    for (std::size_t k = 0; k < run.count; ++k) {
        const long double amount = LedgerAmount(run[k]);
        // Month index 0 is on or before 1 January; 1 to 12 are used by the limits that reach
        // them; 13 by none (UseOfInventory).
        const int month = sums_.Months()(LedgerDate(run[k]));
        if (month == 0) {
            yearStart += amount;
        } else if (month <= 12) {
            lastStock_[month] = amount;
            // Places start at 1, which leaves 0 to mean that the month has no stock-taking.
            lastStockPlace_[month] = ++stockTakings_;
        }
    }
    yearStartSum_ = yearStart;
}

TaxBookTotals TaxBookGathering::Totals(const std::filesystem::path& ledgerFile,
                                       std::uint16_t monthLimit) const {
    assert(monthLimit <= 12);
    TaxBookTotals totals;
    totals.source = {ledgerFile, sums_.Ends(), monthLimit};
    totals.YearStartSum = yearStartSum_;
    totals.Code19Sum = code19Sum_;
    // The highest place wins, not the latest month: with March at place 2 and June at place 1, a
    // limit of 6 gives March's amount.
    std::size_t lastPlace = 0;
    for (int m = 1; m <= monthLimit; ++m) {
        if (lastStockPlace_[m] > lastPlace) {
            lastPlace = lastStockPlace_[m];
            totals.PeriodLastAmount = lastStock_[m];
        }
    }
    for (int m = 1; m <= monthLimit; ++m) {
        for (int c = 1; c <= 8; ++c) totals.at[m - 1][c - 1] = sums_.Sum(m, c);
    }
    for (int m = 1; m <= 12; ++m) {
        totals.tally.uncountedSum += m <= monthLimit ? sums_.Sum(m, kUnknownColumn) : 0;
    }
    const auto& hits = sums_.Hits();
    for (int m = 1; m <= 12; ++m) {
        // Covers all twelve months whatever the limit, while uncounted stops at it.
        for (int c = 0; c <= kUnknownColumn; ++c) totals.tally.recordsInMonths += hits[m][c];
        if (m <= monthLimit) totals.tally.uncounted += hits[m][kUnknownColumn];
    }
    TallyYears(sums_.Months(), hits, totals.tally);
    // Needs the cells filled in above; the tally comes from the hits, so the moves do not change
    // it.
    MoveTaxBookColumns(totals, monthLimit);
    return totals;
}

TaxBookTotals AddUpTaxBook(const std::filesystem::path& ledgerFile, const MonthEnds& monthEnds,
                           std::uint16_t monthLimit, LedgerBlock& block) {
    assert(monthLimit <= 12);
    return ReadSteadily([&] {
        TaxBookGathering gathering(monthEnds);
        ReadLedgerBlocks(
            ledgerFile,
            [&](const unsigned char* records, std::size_t count) {
                gathering.AddBlock(records, count);
            },
            block);
        return gathering.Totals(ledgerFile, monthLimit);
    });
}

TaxBookTotals AddUpTaxBook(const std::filesystem::path& ledgerFile, const MonthEnds& monthEnds,
                           std::uint16_t monthLimit) {
    LedgerBlock block;
    return AddUpTaxBook(ledgerFile, monthEnds, monthLimit, block);
}

void MoveTaxBookColumns(TaxBookTotals& totals, std::uint16_t monthLimit) {
    assert(monthLimit <= 12);
    constexpr int k12 = 12 - 7, k13 = 13 - 7, k14 = 14 - 7;
    long double sum12 = 0, sum14 = 0;
    for (int m = 0; m < monthLimit; ++m) {
        sum12 += totals.at[m][k12];
        sum14 += totals.at[m][k14];
    }
    if (sum14 == 0) return;
    if (sum12 == 0) {
        // Column 13 must be saved before 14 overwrites it: 0, 5, 2 in columns 12 to 14 become 5,
        // 2, 2. Call this once per totals: 0, 0, 2 becomes 0, 2, 2, and a second call would make
        // it 2, 2, 2.
        for (auto& month : totals.at) month[k12] = month[k13];
    }
    for (auto& month : totals.at) month[k13] = month[k14];
}

}  // namespace txrv
