/*
 * Strips the leading character from combo text, and sorts and searches item lists with letter case
 * ignored. Sorting works on positions: SortedOrder ranks the indices, and SortedItems moves the
 * strings out in that order.
 */
#include "app/combo_items.h"

#include <algorithm>
#include <numeric>

#include "platform/letter_case.h"

namespace txrv::app {

std::string ComboText(std::string_view comboText) {
    if (comboText.size() < 2) return {};
    return std::string(comboText.substr(1));
}

std::vector<std::string> SortedItems(std::vector<std::string> items) {
    std::vector<std::string> sorted;
    // The order is complete before the first move, and each index occurs in it once, so no string
    // is compared or moved after it was emptied.
    for (std::size_t i : SortedOrder(items)) sorted.push_back(std::move(items[i]));
    return sorted;
}

std::vector<std::size_t> SortedOrder(const std::vector<std::string>& items) {
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Items {"b", "A", "a"} give the order 1, 2, 0: "A" and "a" tie and stay as they came.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return CompareIgnoringCase(items[a], items[b]) < 0;
    });
    return order;
}

int FindItemIgnoringCase(const std::vector<std::string>& items, std::string_view text) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (SameIgnoringCase(items[i], text)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace txrv::app
