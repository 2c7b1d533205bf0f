#include "statements/statement_figures.h"

#include <cmath>

namespace txrv::statements {
namespace {

constexpr int kBookColumns[] = {7, 8, 10, 11, 12, 13};  // sheet column = book column - 4
constexpr int kTaxBookFirstRow = 8;                     // 2 * month + 6
constexpr int kRevenueFirstRow = 5;                     // month + 4
constexpr int kRateColumns = 6;                         // sheet column = 2 * rate column

}  // namespace

const std::vector<FigureCell>& TaxBookMonthCells() {
    static const std::vector<FigureCell> cells = [] {
        std::vector<FigureCell> all;
        for (int month = 1; month <= 12; ++month) {
            for (const int bookColumn : kBookColumns) {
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
                all.push_back({kRevenueFirstRow + month - 1, 2 * rate, month, rate});
            }
        }
        return all;
    }();
    return cells;
}

long double MonthTotal(const TaxBookTotals& totals, const FigureCell& cell) {
    return totals.at[cell.month - 1][cell.ledgerColumn - 7];
}

long double MonthTotal(const RevenueTotals& totals, const FigureCell& cell) {
    return totals.at[cell.month - 1][cell.ledgerColumn - 1];
}

std::optional<StockFigures> StockFiguresOf(const TaxBookTotals& totals) {
    if (!(totals.PeriodLastAmount > 0)) return std::nullopt;
    return StockFigures{static_cast<double>(std::fabs(totals.YearStartSum)),
                        static_cast<double>(-totals.PeriodLastAmount)};
}

std::vector<FigureValue> TaxBookFigures(const TaxBookTotals& totals) {
    std::vector<FigureValue> figures;
    for (const FigureCell& cell : TaxBookMonthCells()) {
        figures.push_back({cell, static_cast<double>(MonthTotal(totals, cell))});
    }
    const std::optional<StockFigures> stock = StockFiguresOf(totals);
    figures.push_back({kStockAtStartCell, stock ? stock->atStart : 0.0});
    figures.push_back({kStockAtEndCell, stock ? stock->atEnd : 0.0});
    figures.push_back({kCode19Cell, static_cast<double>(totals.Code19Sum)});
    return figures;
}

std::vector<FigureValue> RevenueFigures(const RevenueTotals& totals) {
    std::vector<FigureValue> figures;
    for (const FigureCell& cell : RevenueMonthCells()) {
        figures.push_back({cell, static_cast<double>(MonthTotal(totals, cell))});
    }
    return figures;
}

}  // namespace txrv::statements
