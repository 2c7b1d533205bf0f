#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ledger/counted_records.h"
#include "ledger/revenue_totals.h"
#include "ledger/tax_book_totals.h"

namespace txrv::statements {

// A cell that a fill writes a figure into: the one description of the statement layouts,
// from which a fill takes what to write and a check what to read back.
struct FigureCell {
    int row = 0;
    int column = 0;  // on the sheet
    int month = 0;   // 1 to 12; 0 for the tax book's income-calculation cells
    // Tax book: the book column (7 to 13) of a monthly cell, kInventoryGroup for J42 and
    // J48, kCode19Group for J65. Revenue register: the rate column 1 to 6.
    int ledgerColumn = 0;
};

// The monthly cells of each statement, in the order a fill writes them: month by month,
// within a month from left to right. Book columns 9 and 14 are the sheet's own sums.
const std::vector<FigureCell>& TaxBookMonthCells();
const std::vector<FigureCell>& RevenueMonthCells();

// The tax book's income calculation: stock at the start (J42) and at the end (J48) of the
// period, and the sum of code "19" (J65).
inline constexpr FigureCell kStockAtStartCell{42, 10, 0, kInventoryGroup};
inline constexpr FigureCell kStockAtEndCell{48, 10, 0, kInventoryGroup};
inline constexpr FigureCell kCode19Cell{65, 10, 0, kCode19Group};

// Whether `value` is a finite number once it is a double, as a cell holds it and a figure is
// printed: NaN, the infinities and amounts beyond a double's range are not.
bool IsFiniteFigure(long double value);

// Where a figure stands, in words (Windows-1250): "kolumna 7, miesiąc 03", "stawka 8,5%,
// miesiąc 03", "remanent na początek roku (-17-I)", ...; a monthly column of month 0 is that
// column's whole year: "stawka 8,5%, cały rok".
std::string FigurePlace(const FigureCell& cell);

// The number a cell holds, or print shows, for `value`, the figure of `cell` in the totals of
// `kind` added up from `source`. When that is no finite double the run ends here, before
// anything is saved: throws LedgerAmountError naming the ledger, the figure's place and the
// record behind it whose amount is not finite (reading the ledger again to find it), or, when
// none is, saying that the figure went beyond the range of numbers.
double CellFigure(long double value, StatementKind kind, const TotalsSource& source,
                  const FigureCell& cell);

// The same for a figure made of figures already checked (a sum the statement shows), at
// `place` (Windows-1250): only its range can fail.
double SumFigure(long double value, const TotalsSource& source, const std::string& place);

// Calls visit, in file order, for the counted records behind a figure cell of the totals of
// `kind` added up from `source`: those of its month (any, for month 0) in its ledger column,
// for the tax book's columns 12 and 13 also in the next column, which the column moves may have
// put there. Throws IoError when the ledger cannot be read.
void ForEachRecordBehind(StatementKind kind, const TotalsSource& source, const FigureCell& cell,
                         const std::function<void(const CountedRecord&)>& visit);

// The total that goes into a monthly cell of the statement.
long double MonthTotal(const TaxBookTotals& totals, const FigureCell& cell);
long double MonthTotal(const RevenueTotals& totals, const FigureCell& cell);

// J42 and J48 as a fill writes them over their currency zero, when the period ends with a
// stock-taking above zero: the year-start stock made positive and the last stock negated.
// Checked as CellFigure checks; a last stock-taking that is no number decides nothing and is
// refused the same way.
struct StockFigures {
    double atStart = 0;
    double atEnd = 0;
};
std::optional<StockFigures> StockFiguresOf(const TaxBookTotals& totals);

// A figure cell with the number a fill writes into it now; an empty cell counts as 0.
struct FigureValue {
    FigureCell cell;
    double value = 0;
};

// Every figure cell of the statement with its value now, in the order a fill writes them; each
// checked by CellFigure, so that a fill, a check, the overview and the totals all refuse the
// same ledger.
std::vector<FigureValue> TaxBookFigures(const TaxBookTotals& totals);
std::vector<FigureValue> RevenueFigures(const RevenueTotals& totals);

}  // namespace txrv::statements
