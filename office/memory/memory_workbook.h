#pragma once

// The content of one in-memory workbook (one sheet) and the cell addresses the
// in-memory spreadsheet understands. Tests build workbooks with these and read
// them back; nothing here is logged or made to fail.

#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "office/spreadsheet.h"

namespace txrv::office {

// Rows and columns of one sheet, as Excel 2007 and later have them.
inline constexpr int kMemoryRows = 1048576;
inline constexpr int kMemoryColumns = 16384;

// A rectangle of cells, both corners included, counted from 1.
struct CellArea {
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;

    bool WholeColumns() const { return firstRow == 1 && lastRow == kMemoryRows; }
    bool WholeSheet() const {
        return WholeColumns() && firstColumn == 1 && lastColumn == kMemoryColumns;
    }
    bool operator==(const CellArea&) const = default;
};

// One cell; "B4" → {4, 2, 4, 2}.
CellArea CellAt(int row, int column);

// Parses "B4", "A1:C3", "T:AA" or "3:5" (letter case ignored); throws SpreadsheetError otherwise.
CellArea ParseAddress(const std::string& address);

// The address text of an area: "B4", "A1:C3", "T:AA", or "Cells" for the whole sheet.
std::string AddressText(const CellArea& area);

// Column letters of a column number: 1 → "A", 27 → "AA".
std::string ColumnLetters(int column);

// The text form of a value as the in-memory Value gives it: a text unchanged, a double in
// its shortest exact decimal form ("1234.5", "-0.01"), the currency zero as "0".
std::string ValueText(const CellValue& value);

// One workbook with one sheet: its name, cells, hidden and fitted columns, number formats,
// fill colours, selection, the sheet's name and how it prints.
struct MemoryWorkbook {
    std::string name;                                // the file name without folder
    std::string path;                                // its file's path; empty when never saved
    std::map<std::pair<int, int>, CellValue> cells;  // (row, column) → value; only non-empty cells
    std::vector<CellArea> fitted;                    // the areas AutoFit was called on, in order
    std::map<int, bool> hiddenColumns;  // column → hidden; columns never touched are absent
    // The areas SetNumberFormat was called on, with their codes, in order.
    std::vector<std::pair<CellArea, std::string>> numberFormats;
    // The areas SetFillColor was called on, with their colours (0xRRGGBB), in order.
    std::vector<std::pair<CellArea, std::uint32_t>> fillColors;
    CellArea selection = CellAt(1, 1);
    std::string sheetName;  // empty until SetSheetName
    PageSetup pageSetup;    // the last SetPageSetup
    bool readOnly = false;  // opened by OpenReadOnly
    bool modified = false;  // a cell was set through the application since it was opened or saved
    std::map<std::string, std::string> notes;  // SetFileNote's notes, kept with the file

    // Puts a value; an empty text (by value or reference) empties the cell.
    void Set(int row, int column, const CellValue& value);
    // Puts a text (shorthand for Set with CellValue::Text).
    void SetText(int row, int column, const std::string& text) {
        Set(row, column, CellValue::Text(text));
    }
    // The value in a cell, or nullptr when it is empty.
    const CellValue* Find(int row, int column) const;
    // The cell's content as text, "" when empty (as Value gives it).
    std::string Text(int row, int column) const;
    // True when the column was hidden (and not shown again).
    bool IsHidden(int column) const;
    // The last row that holds anything, 0 when the sheet is empty.
    int LastUsedRow() const;
};

}  // namespace txrv::office
