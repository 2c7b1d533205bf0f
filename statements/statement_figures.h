#pragma once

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

// The total that goes into a monthly cell of the statement.
long double MonthTotal(const TaxBookTotals& totals, const FigureCell& cell);
long double MonthTotal(const RevenueTotals& totals, const FigureCell& cell);

// J42 and J48 as a fill writes them over their currency zero, when the period ends with a
// stock-taking above zero: the year-start stock made positive and the last stock negated.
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

// Every figure cell of the statement with its value now, in the order a fill writes them.
std::vector<FigureValue> TaxBookFigures(const TaxBookTotals& totals);
std::vector<FigureValue> RevenueFigures(const RevenueTotals& totals);

}  // namespace txrv::statements
