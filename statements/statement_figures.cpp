/*
 * Lays out which sheet cells take a figure in the two statements, and turns ledger totals into
 * checked numbers for those cells. The monthly cell tables drive everything: each cell carries its
 * month and ledger column, by which MonthTotal finds the total and ForEachRecordBehind finds the
 * records. Totals stay long double until CellFigure narrows them to double. Only when that gives
 * no finite number is the ledger read again, through the TotalsSource kept with the totals, to
 * find a record to name in the error.
 */
#include "statements/statement_figures.h"

#include <cmath>
#include <string>

#include "i18n/tr.h"
#include "ledger/amount_error.h"

namespace txrv::statements {
namespace {

// Column 9 is left out, so the sheet columns are 3, 4, 6, 7, 8 and 9.
constexpr int kBookColumns[] = {7, 8, 10, 11, 12, 13};  // sheet column = book column - 4
constexpr int kTaxBookFirstRow = 8;                     // 2 * month + 6
constexpr int kRevenueFirstRow = 5;                     // month + 4
constexpr int kRateColumns = 6;                         // sheet column = 2 * rate column

// A record behind a figure, by its place in the file and its amount.
struct RecordAmount {
    // Kept by value, so that it outlives the visit that found the record.
    std::size_t index = 0;
    long double amount = 0;
};

// The record to blame for a figure that is not finite: the first behind it whose amount is not
// finite, but of the stock-takings only those the figure takes (the last one of the period
// decides the stock at its end; those of the year's start add up into the stock at its start).
std::optional<RecordAmount> RecordToBlame(StatementKind kind, const TotalsSource& source,
                                          const FigureCell& cell) {
    // Both stock cells share kInventoryGroup, so only the row tells them apart.
    const bool stockAtEnd = cell.ledgerColumn == kInventoryGroup && cell.row == kStockAtEndCell.row;
    const bool stockAtStart =
        cell.ledgerColumn == kInventoryGroup && cell.row == kStockAtStartCell.row;
    std::optional<RecordAmount> blamed, lastStock;
    ForEachRecordBehind(kind, source, cell, [&](const CountedRecord& counted) {
        const RecordAmount record{counted.index, counted.record->Amount};
        // Each later stock-taking replaces the one before. With a NaN in month 3 and 500 in month
        // 12, the 500 is kept and no record is blamed, as the NaN did not decide the figure. Month
        // 0 marks the year's start and is passed over.
        if (stockAtEnd) {
            if (counted.month >= 1) lastStock = record;
            return;
        }
        if (stockAtStart && counted.month != 0) return;
        if (!blamed && !std::isfinite(record.amount)) blamed = record;
    });
    if (stockAtEnd && lastStock && !std::isfinite(lastStock->amount)) return lastStock;
    // For the stock at the end this is always none, since the visit returns before it can set
    // blamed.
    return blamed;
}

// Throws on both paths, with the record's index and amount when one is found and with the place
// alone otherwise. Callers rely on it not returning.
[[noreturn]] void RefuseFigure(StatementKind kind, const TotalsSource& source,
                               const FigureCell& cell) {
    const std::string place = FigurePlace(cell);
    if (const std::optional<RecordAmount> record = RecordToBlame(kind, source, cell)) {
        throw LedgerAmountError(source.ledger, record->index, record->amount, place);
    }
    throw LedgerAmountError(source.ledger, place);
}

// "miesiąc 03", as the month box shows the month; month 0: the whole year.
std::string MonthWords(int month) {
    if (month == 0) return i18n::Tr("cały rok");
    return i18n::Tr("miesiąc {1}", (month < 10 ? "0" : "") + std::to_string(month));
}

}  // namespace

// The narrowing comes before the test: where long double is the wider type, 1e400 is finite as it
// stands but not as a double.
bool IsFiniteFigure(long double value) { return std::isfinite(static_cast<double>(value)); }

std::string FigurePlace(const FigureCell& cell) {
    if (cell.ledgerColumn == kInventoryGroup) {
        return cell.row == kStockAtStartCell.row ? i18n::Tr("remanent na początek roku (-17-I)")
                                                 : i18n::Tr("remanent na koniec okresu (-17-I)");
    }
    if (cell.ledgerColumn == kCode19Group) return i18n::Tr("suma kodu 19");
    // Rate columns end at 6 and book columns start at 7, so the number alone tells the statement
    // and no kind is needed.
    if (cell.ledgerColumn <= kRateColumns) {
        std::string rate(RevenueRateText(cell.ledgerColumn));
        for (char& c : rate) {
            if (c == '.') c = ',';
        }
        return i18n::Tr("stawka {1}%, {2}", rate, MonthWords(cell.month));
    }
    return i18n::Tr("kolumna {1}, {2}", cell.ledgerColumn, MonthWords(cell.month));
}

// kind, source and cell serve only the refusal; a finite value costs no reading of the ledger.
double CellFigure(long double value, StatementKind kind, const TotalsSource& source,
                  const FigureCell& cell) {
    if (!IsFiniteFigure(value)) RefuseFigure(kind, source, cell);
    return static_cast<double>(value);
}

// Looks for no record to blame, because the parts of the sum have passed their own check.
double SumFigure(long double value, const TotalsSource& source, const std::string& place) {
    if (!IsFiniteFigure(value)) throw LedgerAmountError(source.ledger, place);
    return static_cast<double>(value);
}

void ForEachRecordBehind(StatementKind kind, const TotalsSource& source, const FigureCell& cell,
                         const std::function<void(const CountedRecord&)>& visit) {
    // The column moves may put column 13 into 12 and 14 into 13: their records stand
    // behind those cells too.
    const bool moved =
        kind == StatementKind::TaxBook && (cell.ledgerColumn == 12 || cell.ledgerColumn == 13);
    // Column 12 takes records of 12 and 13, column 13 those of 13 and 14, column 7 only its own. A
    // record of column 13 is therefore visited for both cells 12 and 13.
    const int lastColumn = moved ? cell.ledgerColumn + 1 : cell.ledgerColumn;
    ForEachCountedRecord(source.ledger, kind, source.monthEnds, source.monthLimit,
                         [&](const CountedRecord& counted) {
                             if ((cell.month == 0 || counted.month == cell.month) &&
                                 counted.column >= cell.ledgerColumn &&
                                 counted.column <= lastColumn) {
                                 visit(counted);
                             }
                         });
}

// Built on the first call and kept for the rest of the run, so the reference stays valid.
const std::vector<FigureCell>& TaxBookMonthCells() {
    static const std::vector<FigureCell> cells = [] {
        std::vector<FigureCell> all;
        for (int month = 1; month <= 12; ++month) {
            for (const int bookColumn : kBookColumns) {
                // March, book column 10: row 8 + 2 * 2 = 12, sheet column 6.
                all.push_back(
                    {kTaxBookFirstRow + 2 * (month - 1), bookColumn - 4, month, bookColumn});
            }
        }
        return all;
    }();
    return cells;
}

const std::vector<FigureCell>& RevenueMonthCells() {
    static const std::vector<FigureCell> cells = [] {
        std::vector<FigureCell> all;
        for (int month = 1; month <= 12; ++month) {
            for (int rate = 1; rate <= kRateColumns; ++rate) {
                // March, rate column 4: row 5 + 3 - 1 = 7, sheet column 8.
                all.push_back({kRevenueFirstRow + month - 1, 2 * rate, month, rate});
            }
        }
        return all;
    }();
    return cells;
}

// Takes monthly cells only: month 1 to 12 and book column 7 to 13 become indexes from 0, so a cell
// of month 0 would fall outside the array.
long double MonthTotal(const TaxBookTotals& totals, const FigureCell& cell) {
    return totals.at[cell.month - 1][cell.ledgerColumn - 7];
}

long double MonthTotal(const RevenueTotals& totals, const FigureCell& cell) {
    return totals.at[cell.month - 1][cell.ledgerColumn - 1];
}

std::optional<StockFigures> StockFiguresOf(const TaxBookTotals& totals) {
    constexpr StatementKind kTaxBook = StatementKind::TaxBook;
    // Must come before the next test: NaN > 0 is false, so a NaN would otherwise pass for a period
    // without a closing stock.
    if (std::isnan(totals.PeriodLastAmount)) RefuseFigure(kTaxBook, totals.source, kStockAtEndCell);
    // Zero or less gives no stock figures, and the year-start sum is then not checked either.
    if (!(totals.PeriodLastAmount > 0)) return std::nullopt;
    // A year-start sum of -1200 and a last stock of 800 give 1200 and -800. An infinite last stock
    // gets this far and is refused by CellFigure.
    return StockFigures{
        CellFigure(std::fabs(totals.YearStartSum), kTaxBook, totals.source, kStockAtStartCell),
        CellFigure(-totals.PeriodLastAmount, kTaxBook, totals.source, kStockAtEndCell)};
}

// The first figure that is not finite throws, so a caller gets the whole list or nothing.
std::vector<FigureValue> TaxBookFigures(const TaxBookTotals& totals) {
    constexpr StatementKind kTaxBook = StatementKind::TaxBook;
    std::vector<FigureValue> figures;
    for (const FigureCell& cell : TaxBookMonthCells()) {
        figures.push_back(
            {cell, CellFigure(MonthTotal(totals, cell), kTaxBook, totals.source, cell)});
    }
    const std::optional<StockFigures> stock = StockFiguresOf(totals);
    // Without a closing stock both cells are still listed, as 0, so a check finds a number left
    // there by an earlier fill.
    figures.push_back({kStockAtStartCell, stock ? stock->atStart : 0.0});
    figures.push_back({kStockAtEndCell, stock ? stock->atEnd : 0.0});
    figures.push_back(
        {kCode19Cell, CellFigure(totals.Code19Sum, kTaxBook, totals.source, kCode19Cell)});
    return figures;
}

std::vector<FigureValue> RevenueFigures(const RevenueTotals& totals) {
    std::vector<FigureValue> figures;
    for (const FigureCell& cell : RevenueMonthCells()) {
        figures.push_back({cell, CellFigure(MonthTotal(totals, cell), StatementKind::Revenue,
                                            totals.source, cell)});
    }
    return figures;
}

}  // namespace txrv::statements
