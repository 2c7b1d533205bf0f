#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace txrv::app {

// The text of a combo box without its first character (the blank that begins
// every firm and ledger-file item): characters 2 to 100, empty when shorter than 2.
std::string ComboText(std::string_view comboText);

// The items in the order of a sorted combo box: alphabetical, letter case
// ignored; items equal but for case keep their order.
std::vector<std::string> SortedItems(std::vector<std::string> items);

// The position of the first item equal to the text, letter case ignored; -1 when none.
int FindItemIgnoringCase(const std::vector<std::string>& items, std::string_view text);

}  // namespace txrv::app
