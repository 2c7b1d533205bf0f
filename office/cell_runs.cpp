/*
 * Groups cell writes into straight runs, each of which can go out in one call. CellRuns turns away
 * a list that names a cell twice, then has RunsAlong group the rest by rows and again by columns.
 * Runs hold indices into the caller's list, so they fit only that list in that order.
 */
#include "office/cell_runs.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace txrv::office {
namespace {

// Runs along rows (across == true: the cells of a row side by side) or along columns.
std::vector<CellRun> RunsAlong(const std::vector<CellWrite>& writes, bool across) {
    // A cell's place as (line, position along the line).
    const auto place = [&](std::size_t i) {
        const CellWrite& w = writes[i];
        return across ? std::pair(w.row, w.column) : std::pair(w.column, w.row);
    };
    std::vector<std::size_t> order(writes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return place(a) < place(b); });

    std::vector<CellRun> runs;
    for (const std::size_t i : order) {
        const auto [line, position] = place(i);
        if (!runs.empty()) {
            CellRun& last = runs.back();
            const auto [lastLine, lastStart] = place(last.writes.front());
            // After sorting, only the newest run can grow. Columns 1, 2 and 4 of one row: 2 == 1 +
            // 1 joins, 4 != 1 + 2 starts a new run.
            if (line == lastLine && position == lastStart + static_cast<int>(last.writes.size())) {
                last.writes.push_back(i);
                (across ? last.columns : last.rows) += 1;
                continue;
            }
        }
        runs.push_back({writes[i].row, writes[i].column, 1, 1, {i}});
    }
    return runs;
}

}  // namespace

std::optional<std::vector<CellRun>> CellRuns(const std::vector<CellWrite>& writes) {
    std::vector<std::pair<int, int>> cells;
    cells.reserve(writes.size());
    for (const CellWrite& w : writes) cells.emplace_back(w.row, w.column);
    std::sort(cells.begin(), cells.end());
    if (std::adjacent_find(cells.begin(), cells.end()) != cells.end()) return std::nullopt;

    std::vector<CellRun> across = RunsAlong(writes, true);
    std::vector<CellRun> down = RunsAlong(writes, false);
    // A tie keeps the row runs. Three cells below each other make three row runs but one column
    // run, so the column run is returned.
    return down.size() < across.size() ? std::move(down) : std::move(across);
}

}  // namespace txrv::office
