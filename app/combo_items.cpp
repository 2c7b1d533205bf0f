#include "app/combo_items.h"

#include <algorithm>

#include "platform/letter_case.h"

namespace txrv::app {

std::string ComboText(std::string_view comboText) {
    if (comboText.size() < 2) return {};
    return std::string(comboText.substr(1, 99));
}

std::vector<std::string> SortedItems(std::vector<std::string> items) {
    std::stable_sort(items.begin(), items.end(), [](const std::string& a, const std::string& b) {
        return CompareIgnoringCase(a, b) < 0;
    });
    return items;
}

int FindItemIgnoringCase(const std::vector<std::string>& items, std::string_view text) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (SameIgnoringCase(items[i], text)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace txrv::app
