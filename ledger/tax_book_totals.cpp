#include "ledger/tax_book_totals.h"

#include <cassert>
#include <cmath>

#include "ledger/counted_records.h"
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
        column = ShortStrToInt(code.substr(1, 2));
    }
    return column >= 7 && column <= 14 ? column : 0;
}

bool IsUncountedTaxBookCode(std::string_view code) {
    return code.size() >= 3 && code[0] == '-' && IsDigit(code[1]) && IsDigit(code[2]) &&
           TaxBookColumn(code) == 0 && !code.starts_with("-17-I") && RevenueColumn(code) == 0;
}

TaxBookCode ClassifyTaxBookCode(std::string_view code) {
    TaxBookCode rule;
    rule.column = TaxBookColumn(code);
    rule.signs[0] = rule.column <= 9 ? 1 : -1;
    rule.signs[1] = -rule.signs[0];
    rule.inventory = code.size() >= 5 && code.starts_with("-17-I");
    rule.code19 = code.size() == 2 && code == "19";
    rule.uncounted = IsUncountedTaxBookCode(code);
    return rule;
}

TaxBookTotals AddUpTaxBook(const std::filesystem::path& ledgerFile, const MonthEnds& monthEnds,
                           std::uint16_t monthLimit, LedgerBlock& block) {
    assert(monthLimit <= 12);
    TaxBookTotals totals;
    // Records that reach no month or no column are added into a spare row or
    // column that is then dropped: one unconditional addition per record keeps the
    // loop free of branches that codes and dates out of order would mispredict.
    // cells[month][column - 6]; month 0 and column index 0 are the spare ones. Column
    // index 9 gathers the codes of an unknown book column, which the statement leaves out.
    constexpr int kUnknownColumn = 9;
    long double cells[13][10] = {};
    // Records counted by month index (0 to 13) and cell column, as the amounts are added.
    std::size_t hits[14][10] = {};
    const MonthLookup monthIndex(monthEnds);
    int rowOfMonth[14];
    for (int j = 0; j < 14; ++j) rowOfMonth[j] = j >= 1 && j <= monthLimit ? j : 0;

    // Everything worked out from the code alone is kept for a run of equal codes.
    TaxBookCode code;
    int cellColumn = 0;
    // A stock-taking's amount may be replaced by a later one: whether one that was used
    // is not finite is noted as it is read, not seen in the sums.
    bool usedNotFinite = false;
    ReadLedger(
        ledgerFile,
        [&](LedgerRecord& record, bool codeIsNew) {
            if (codeIsNew) {
                code = ClassifyTaxBookCode(record.Code);
                cellColumn = code.column != 0 ? code.column - 6
                             : code.uncounted ? kUnknownColumn
                                              : 0;
            }
            if (code.inventory || code.code19) {
                bool used = true;
                if (code.code19) {
                    totals.Code19Sum += record.Amount;
                } else {
                    switch (UseOfInventory(record.Date, monthEnds, monthLimit)) {
                        case InventoryUse::YearStart:
                            totals.YearStartSum += record.Amount;
                            break;
                        case InventoryUse::PeriodLast:
                            totals.PeriodLastAmount = record.Amount;
                            break;
                        case InventoryUse::None:
                            used = false;
                            break;
                    }
                }
                usedNotFinite = usedNotFinite || (used && !std::isfinite(record.Amount));
            }
            const int month = monthIndex(record.Date);
            const int row = rowOfMonth[month];
            ++hits[month][cellColumn];
            cells[row][cellColumn] += code.signs[record.Negative != 0] * record.Amount;
        },
        block);
    // A NaN or infinite amount spreads into its cell's sum: checked once per cell here, not
    // once per record in the loop above.
    bool finite =
        !usedNotFinite && std::isfinite(totals.YearStartSum) && std::isfinite(totals.Code19Sum);
    for (int m = 1; m <= 12; ++m) {
        for (int c = 1; c <= 8; ++c) {
            finite = finite && std::isfinite(cells[m][c]);
            totals.at[m - 1][c - 1] = cells[m][c];
        }
        totals.tally.uncountedSum += cells[m][kUnknownColumn];
    }
    if (!finite) ThrowAmountError(ledgerFile, StatementKind::TaxBook, monthEnds, monthLimit);
    for (int m = 1; m <= 12; ++m) {
        for (int c = 0; c <= kUnknownColumn; ++c) totals.tally.recordsInMonths += hits[m][c];
        if (m <= monthLimit) totals.tally.uncounted += hits[m][kUnknownColumn];
    }
    MoveTaxBookColumns(totals, monthLimit);
    return totals;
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
        for (auto& month : totals.at) month[k12] = month[k13];
    }
    for (auto& month : totals.at) month[k13] = month[k14];
}

}  // namespace txrv
