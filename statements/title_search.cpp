#include "statements/title_search.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>
#include <string_view>

namespace txrv::statements {

namespace {

constexpr std::string_view kTitleMark = "za rok";
constexpr int kLastTitleColumn = 8;  // A to H can hold the title
constexpr int kLastReadColumn = 9;   // I is read too, but never holds it

}  // namespace

std::optional<TitleCell> FindTitleCell(office::Application& app) {
    // Rows are counted in 16 bits, so no row past 65535 can be the title's.
    const int lastRow =
        std::min(app.LastUsedRow(), static_cast<int>(std::numeric_limits<std::uint16_t>::max()));
    for (int row = 1; row <= lastRow; ++row) {
        for (int column = 1; column <= kLastReadColumn; ++column) {
            std::string text = app.Cells(row, column)->Value();
            const std::size_t found = text.find(kTitleMark);
            if (found == std::string::npos) continue;
            if (column > kLastTitleColumn) break;
            return TitleCell{row, column, std::move(text), found + 1};
        }
    }
    return std::nullopt;
}

std::string CellAddress(int row, int column) {
    assert(row >= 1 && column >= 1);
    std::string letters;
    for (int rest = column; rest > 0; rest = (rest - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (rest - 1) % 26));
    }
    return letters + std::to_string(row);
}

}  // namespace txrv::statements
