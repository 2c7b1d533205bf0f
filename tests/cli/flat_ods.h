#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

// How the first sheet of a flat ODS file prints, and the looks of its cells.
struct SheetPrint {
    std::string name;
    std::string orientation;           // "portrait", "landscape"
    int pagesWide = 0;                 // the scale's pages wide; 0 when not scaled to pages
    int titleRows = 0;                 // the rows repeated at the top of every page
    double pagePoints = 0;             // the width of the page between its margins
    int lastPrintedColumn = 0;         // of the print range; 0 without one
    std::vector<double> columnPoints;  // width of column i at [i - 1]
    std::map<std::pair<int, int>, std::string> background;  // (row, column) → "#rrggbb"
    // The parts of the header and footer shown (left, centre, right; empty when none),
    // joined by " | ", the page's number as "{page}" and the number of pages as "{pages}".
    std::string header;
    std::string footer;
};
SheetPrint ReadFlatOdsPrint(const std::filesystem::path& file);

}  // namespace txrv::testing
