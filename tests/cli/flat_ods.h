#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace txrv::testing {

// One cell of a saved sheet, as LibreOffice's flat ODS export gives it.
struct SheetCell {
    std::string type;  // "float", "string", "currency", ... ("" for an empty cell)
    double value = 0;  // the number of a numeric cell (also a formula's result)
    std::string text;  // the displayed text (UTF-8)
    std::string formula;
};

// The first sheet of a flat ODS file: its non-empty cells and its hidden columns.
struct SheetContent {
    std::map<std::pair<int, int>, SheetCell> cells;  // (row, column), both from 1
    std::set<int> hiddenColumns;                     // from 1

    // The cell, or an empty one.
    SheetCell At(int row, int column) const;
    // The cell at an address such as "B4".
    SheetCell At(const std::string& address) const;
};

// Reads the first sheet of a flat ODS (.fods) file; throws std::runtime_error on failure.
SheetContent ReadFlatOds(const std::filesystem::path& file);

}  // namespace txrv::testing
