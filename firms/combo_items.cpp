/*
 * Sorts and matches combo texts with letter case ignored. The sort yields positions and leaves the
 * strings alone, so a caller can put a parallel vector into the same order.
 */
#include "firms/combo_items.h"

#include <algorithm>
#include <numeric>

#include "text/letter_case.h"

namespace txrv::firms {

std::string ComboText(std::string_view comboText) {
    if (comboText.size() < 2) return {};
    return std::string(comboText.substr(1));
}

std::vector<std::string> SortedItems(std::vector<std::string> items) {
    std::vector<std::string> sorted;
    // Each position occurs once in the order, so no item is used again after it has been moved
    // from.
    for (std::size_t i : SortedOrder(items)) sorted.push_back(std::move(items[i]));
    return sorted;
}

std::vector<std::size_t> SortedOrder(const std::vector<std::string>& items) {
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return CompareIgnoringCase(items[a], items[b]) < 0;
    });
    return order;
}

namespace {

// The one position whose item satisfies the test; -1 when none does or several do.
template <typename Equal>
int OnlyItem(const std::vector<std::string>& items, Equal equal) {
    int found = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!equal(items[i])) continue;
        if (found >= 0) return -1;
        found = static_cast<int>(i);
    }
    return found;
}

}  // namespace

int FindItem(const std::vector<std::string>& items, std::string_view text) {
    const auto exact = [&](const std::string& item) { return item == text; };
    // With "Abc" and "ABC" listed, "ABC" finds position 1 and "abc" gives -1. Two exact copies
    // also give -1, without trying the looser test.
    if (std::any_of(items.begin(), items.end(), exact)) return OnlyItem(items, exact);
    return OnlyItem(items, [&](const std::string& item) { return SameIgnoringCase(item, text); });
}

}  // namespace txrv::firms
