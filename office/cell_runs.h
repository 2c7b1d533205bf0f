#pragma once

// Cells written together, gathered into runs of neighbours: an office writes a run in one call.

#include <cstddef>
#include <optional>
#include <vector>

#include "office/spreadsheet.h"

namespace txrv::office {

// Neighbouring cells of one row (rows == 1) or one column (columns == 1), from the first
// (row and column from 1); writes are the indices of their CellWrite, in the run's order.
struct CellRun {
    int row = 0;
    int column = 0;
    int rows = 1;
    int columns = 1;
    std::vector<std::size_t> writes;

    bool operator==(const CellRun&) const = default;
};

// The writes as the fewest runs along rows or along columns (whichever gives fewer); nullopt
// when two writes are for one cell, whose order then matters.
std::optional<std::vector<CellRun>> CellRuns(const std::vector<CellWrite>& writes);

}  // namespace txrv::office
