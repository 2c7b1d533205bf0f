#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "calendar/month_ends.h"
#include "ledger/column_gathering.h"
#include "ledger/record.h"
#include "ledger/record_tally.h"

namespace txrv {

// The tax book's figures of one statement, after the column moves.
struct TaxBookTotals {
    // at[month - 1][bookColumn - 7], months 1 to 12, book columns 7 to 14.
    long double at[12][8] = {};
    // Amounts of "-17-I" records dated on or before 1 January.
    long double YearStartSum = 0;
    // Amount of the last "-17-I" record (file order) dated in months 1 to the limit.
    long double PeriodLastAmount = 0;
    // Amounts of records whose code is exactly "19", whatever their date.
    long double Code19Sum = 0;
    // Records of the year's months; records of an unknown book column, months 1 to the limit.
    RecordTally tally;
    TotalsSource source;
};

// The book column (7 to 14) of a record's code, 0 when it has none.
int TaxBookColumn(std::string_view code);

// The factor of an amount in a book column (0 for none) before its Negative flag: columns
// 7 to 9 add the amount, 10 to 14 subtract it.
inline float TaxBookSign(int column) { return column <= 9 ? 1.0f : -1.0f; }

// A code of the book's form ("-" and two digits) whose number is outside 7 to 14 and that
// the tax book does not use otherwise (not a stock-taking "-17-I", not a code the revenue
// register counts): the tax book counts it nowhere.
bool IsUncountedTaxBookCode(std::string_view code);

// What the tax book takes from a record's code alone.
struct TaxBookCode {
    int column = 0;          // TaxBookColumn of the code
    bool inventory = false;  // begins with "-17-I": a stock-taking
    bool code19 = false;     // exactly "19"
    bool uncounted = false;  // IsUncountedTaxBookCode
    // The factor of the amount by Negative (0 or 1): columns 7 to 9 add the amount,
    // 10 to 14 subtract it, and the flag turns either round. Multiplying by -1 is exact.
    float signs[2] = {1, -1};
};
TaxBookCode ClassifyTaxBookCode(std::string_view code);

// Where a stock-taking record's amount goes: on or before 1 January of the year into
// YearStartSum, else up to the end of the limit month it becomes PeriodLastAmount, else
// nowhere.
enum class InventoryUse { YearStart, PeriodLast, None };
inline InventoryUse UseOfInventory(DayNumber date, const MonthEnds& monthEnds,
                                   std::uint16_t monthLimit) {
    if (date <= monthEnds[0]) return InventoryUse::YearStart;
    if (date <= monthEnds[monthLimit]) return InventoryUse::PeriodLast;
    return InventoryUse::None;
}

// The tax book's sums of every month as one read of the ledger gathers them, before a month
// limit is chosen: the totals of any limit come from them, each cell added in the same order.
class TaxBookGathering {
  public:
    explicit TaxBookGathering(const MonthEnds& monthEnds);

    // Takes the next block of records in file order, as ReadLedgerBlocks gives it.
    void AddBlock(const unsigned char* records, std::size_t count);

    // The totals of months 1 to monthLimit, with the column moves, added up from ledgerFile.
    // An amount that is not finite spreads into the figures it reaches, and no further.
    TaxBookTotals Totals(const std::filesystem::path& ledgerFile, std::uint16_t monthLimit) const;

  private:
    // Column index: 0 for no column, 1 to 8 for book columns 7 to 14, 9 for the codes of an
    // unknown book column, which the statement leaves out.
    static constexpr int kColumns = 10;
    static constexpr int kUnknownColumn = 9;

    // The kinds of records taken one by one besides the columns.
    enum Special { kStockTaking = 1, kCode19 = 2 };
    // Takes a run of stock-takings, or of records of code "19".
    void AddStockTakings(const RecordRun& run);
    void AddCode19(const RecordRun& run);

    static CodeColumn RuleOf(std::string_view code);

    ColumnGathering<kColumns, 2> sums_;
    long double yearStartSum_ = 0;
    long double code19Sum_ = 0;
    // Per month 1 to 12: the last stock-taking (file order) dated in it and its place among all
    // stock-takings (0: none).
    long double lastStock_[13] = {};
    std::size_t lastStockPlace_[13] = {};
    std::size_t stockTakings_ = 0;
};

// Adds up the ledger at `ledgerFile` (a path on disk) by month 1 to monthLimit and book
// column, with the stock-takings and code 19, moves the columns, and tallies it. Throws
// IoError on a file error, and LedgerChanged when the ledger kept changing while it was read
// (ReadSteadily). The figures may be NaN or infinite: statements check what they show.
TaxBookTotals AddUpTaxBook(const std::filesystem::path& ledgerFile, const MonthEnds& monthEnds,
                           std::uint16_t monthLimit);

// The same, reading through the caller's block.
TaxBookTotals AddUpTaxBook(const std::filesystem::path& ledgerFile, const MonthEnds& monthEnds,
                           std::uint16_t monthLimit, LedgerBlock& block);

// The column moves after the last record, on totals gathered up to monthLimit:
// when columns 14 of months 1 to monthLimit do not sum to zero, column 14 is copied
// into 13, after column 13 was copied into 12 if columns 12 summed to zero.
void MoveTaxBookColumns(TaxBookTotals& totals, std::uint16_t monthLimit);

}  // namespace txrv
