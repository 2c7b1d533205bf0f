#include "office/cell_runs.h"

#include <gtest/gtest.h>

#include <vector>

namespace txrv::office {
namespace {

std::vector<CellWrite> At(const std::vector<std::pair<int, int>>& cells) {
    std::vector<CellWrite> writes;
    for (const auto& [row, column] : cells) writes.push_back({row, column, CellValue::Double(1)});
    return writes;
}

// Writes gather into the fewest runs along rows or along columns, each naming its writes in
// the run's order whatever order they came in.
TEST(CellRuns, GatherNeighboursAlongRowsOrColumnsWhicheverIsFewer) {
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> cells;
        std::vector<CellRun> runs;
    } cases[] = {
        {"none", {}, {}},
        {"one", {{3, 4}}, {{3, 4, 1, 1, {0}}}},
        {"a row with a gap, given backwards",
         {{8, 9}, {8, 7}, {8, 8}, {8, 4}, {8, 3}},
         {{8, 3, 1, 2, {4, 3}}, {8, 7, 1, 3, {1, 2, 0}}}},
        {"two columns, row by row",
         {{5, 2}, {5, 4}, {6, 2}, {6, 4}, {7, 2}, {7, 4}},
         {{5, 2, 3, 1, {0, 2, 4}}, {5, 4, 3, 1, {1, 3, 5}}}},
        {"a square goes along rows",
         {{1, 1}, {1, 2}, {2, 1}, {2, 2}},
         {{1, 1, 1, 2, {0, 1}}, {2, 1, 1, 2, {2, 3}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto runs = CellRuns(At(c.cells));
        ASSERT_TRUE(runs.has_value());
        EXPECT_EQ(*runs, c.runs);
    }
}

// A cell written twice keeps the order of its writes: no runs.
TEST(CellRuns, NoneWhenACellIsWrittenTwice) {
    EXPECT_FALSE(CellRuns(At({{1, 1}, {1, 2}, {1, 1}})).has_value());
}

}  // namespace
}  // namespace txrv::office
