#pragma once

#include "office/spreadsheet.h"

namespace txrv::statements {

// What a monthly total puts into its cell: an empty text for exactly zero (a negative
// zero included, compared on the 80-bit value), else the total rounded to a double.
inline office::CellValue TotalCell(long double total) {
    if (total == 0.0L) return office::CellValue::Text({});
    return office::CellValue::Double(static_cast<double>(total));
}

}  // namespace txrv::statements
