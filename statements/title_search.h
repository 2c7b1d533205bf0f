#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "office/spreadsheet.h"

namespace txrv::statements {

// The cell that holds the tax-book title.
struct TitleCell {
    int row = 0;
    int column = 0;
    std::string text;          // the cell's text (Windows-1250)
    std::size_t position = 0;  // where "za rok" begins in text, counted from 1
};

// The first cell, row by row from row 1 and in a row from column A to H, whose text
// holds "za rok" (exact letter case). Column I is read as well, but a match there does
// not end the search. The search ends after the last used row of the active sheet:
// nullopt when no cell up to there holds the title.
std::optional<TitleCell> FindTitleCell(office::Application& app);

// The address text of a cell, such as "B4".
std::string CellAddress(int row, int column);

}  // namespace txrv::statements
