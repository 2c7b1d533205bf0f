#include "ledger/tax_book_totals.h"

#include <cassert>

#include "ledger/reader.h"
#include "platform/native_path.h"

namespace txrv {

int TaxBookColumn(std::string_view code) {
    if (!code.starts_with('-')) return 0;
    const int column = ShortStrToInt(code.substr(1, 2));
    return column >= 7 && column <= 14 ? column : 0;
}

TaxBookTotals AddUpTaxBook(const std::filesystem::path& ledgerFile, const MonthEnds& monthEnds,
                           std::uint16_t monthLimit) {
    assert(monthLimit <= 12);
    TaxBookTotals totals;
    // Everything worked out from the code alone is kept for a run of equal codes.
    int column = 0;
    bool inventory = false;
    bool code19 = false;
    const DayNumber yearStart = monthEnds[0];
    const DayNumber limitEnd = monthEnds[monthLimit];
    ReadLedger(ledgerFile, [&](LedgerRecord& record, bool codeIsNew) {
        if (codeIsNew) {
            column = TaxBookColumn(record.Code);
            inventory = record.Code.starts_with("-17-I");
            code19 = record.Code == "19";
        }
        if (inventory) {
            if (record.Date <= yearStart) {
                totals.YearStartSum += record.Amount;
            } else if (record.Date <= limitEnd) {
                totals.PeriodLastAmount = record.Amount;
            }
        }
        if (code19) totals.Code19Sum += record.Amount;
        if (column == 0) return;
        const int month = MonthIndex(monthEnds, record.Date);
        if (month < 1 || month > monthLimit) return;
        const long double amount = record.Negative != 0 ? -record.Amount : record.Amount;
        long double& total = totals.at[month - 1][column - 7];
        if (column <= 9) {
            total += amount;
        } else {
            total -= amount;
        }
    });
    MoveTaxBookColumns(totals, monthLimit);
    return totals;
}

TaxBookTotals AddUpTaxBook(const std::string& ledgerPath, const MonthEnds& monthEnds,
                           std::uint16_t monthLimit) {
    return AddUpTaxBook(NativePath(ledgerPath), monthEnds, monthLimit);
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
