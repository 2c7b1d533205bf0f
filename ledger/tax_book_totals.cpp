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
    rule.signs[0] = TaxBookSign(rule.column);
    rule.signs[1] = -rule.signs[0];
    rule.inventory = code.size() >= 5 && code.starts_with("-17-I");
    rule.code19 = code.size() == 2 && code == "19";
    rule.uncounted = IsUncountedTaxBookCode(code);
    return rule;
}

TaxBookGathering::TaxBookGathering(const MonthEnds& monthEnds)
    : monthEnds_(monthEnds), month_(monthEnds) {
    for (int m = 1; m <= 12; ++m) {
        for (int c = 1; c <= kUnknownColumn; ++c) {
            const float sign = TaxBookSign(c == kUnknownColumn ? 0 : c + 6);
            signs_[Cell(m, c)][0] = sign;
            signs_[Cell(m, c)][1] = -sign;
        }
    }
}

TaxBookGathering::CodeRule TaxBookGathering::RuleOf(std::string_view code) {
    CodeRule rule;
    rule.code = ClassifyTaxBookCode(code);
    rule.column = rule.code.column != 0 ? rule.code.column - 6
                  : rule.code.uncounted ? kUnknownColumn
                                        : 0;
    return rule;
}

void TaxBookGathering::AddBlock(const unsigned char* records, std::size_t count) {
    // The code's rule in a local: the byte stores of Note could alias a member, which would
    // then be loaded again for every record.
    CodeRule rule = rule_;
    for (std::size_t k = 0; k < count; ++k) {
        const unsigned char* bytes = records + k * kLedgerRecordSize;
        if (previousCode_.Replace(bytes, LedgerCodeLength(bytes))) {
            rule = rules_.Find(bytes, RuleOf);
        }
        const int row = month_.Row(LedgerDate(bytes));
        if (rule.code.inventory || rule.code.code19) {
            AddStockOrCode19(rule.code, LedgerAmount(bytes), month_.MonthOfRow(row));
        }
        ++hits_[row][rule.column];
        const unsigned month = static_cast<unsigned>(row - 1);  // 0 to 11 for the year's months
        block_.Note(
            k, month < 12 && rule.column != 0 ? Cell(static_cast<int>(month) + 1, rule.column) : 0);
    }
    rule_ = rule;
    block_.AddUp(records, count, sums_, signs_);
}

void TaxBookGathering::AddStockOrCode19(const TaxBookCode& code, long double amount, int month) {
    if (code.code19) {
        code19Sum_ += amount;
        return;
    }
    // Month index 0 is on or before 1 January; 1 to 12 are used by the limits that reach
    // them; 13 by none (UseOfInventory).
    if (month == 0) {
        yearStartSum_ += amount;
    } else if (month <= 12) {
        lastStock_[month] = amount;
        lastStockPlace_[month] = ++stockTakings_;
    }
}

TaxBookTotals TaxBookGathering::Totals(const std::filesystem::path& ledgerFile,
                                       std::uint16_t monthLimit) const {
    assert(monthLimit <= 12);
    TaxBookTotals totals;
    totals.source = {ledgerFile, monthEnds_, monthLimit};
    totals.YearStartSum = yearStartSum_;
    totals.Code19Sum = code19Sum_;
    std::size_t lastPlace = 0;
    for (int m = 1; m <= monthLimit; ++m) {
        if (lastStockPlace_[m] > lastPlace) {
            lastPlace = lastStockPlace_[m];
            totals.PeriodLastAmount = lastStock_[m];
        }
    }
    for (int m = 1; m <= monthLimit; ++m) {
        for (int c = 1; c <= 8; ++c) totals.at[m - 1][c - 1] = sums_[Cell(m, c)];
    }
    for (int m = 1; m <= 12; ++m) {
        totals.tally.uncountedSum += m <= monthLimit ? sums_[Cell(m, kUnknownColumn)] : 0;
    }
    for (int m = 1; m <= 12; ++m) {
        for (int c = 0; c <= kUnknownColumn; ++c) totals.tally.recordsInMonths += hits_[m][c];
        if (m <= monthLimit) totals.tally.uncounted += hits_[m][kUnknownColumn];
    }
    TallyYears(month_, hits_, totals.tally);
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
        for (auto& month : totals.at) month[k12] = month[k13];
    }
    for (auto& month : totals.at) month[k13] = month[k14];
}

}  // namespace txrv
