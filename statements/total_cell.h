#pragma once

#include <vector>

#include "office/spreadsheet.h"
#include "statements/statement_figures.h"

namespace txrv::statements {

// What a monthly total puts into its cell: an empty text for exactly zero (a negative
// zero included, compared on the 80-bit value), else the total rounded to a double.
inline office::CellValue TotalCell(long double total) {
    if (total == 0.0L) return office::CellValue::Text({});
    return office::CellValue::Double(static_cast<double>(total));
}

// What the month cells of a statement receive, written together.
template <class Totals>
std::vector<office::CellWrite> MonthWrites(const std::vector<FigureCell>& cells,
                                           const Totals& totals) {
    std::vector<office::CellWrite> writes;
    writes.reserve(cells.size());
    for (const FigureCell& cell : cells) {
        writes.push_back({cell.row, cell.column, TotalCell(MonthTotal(totals, cell))});
    }
    return writes;
}

}  // namespace txrv::statements
