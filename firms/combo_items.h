#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace txrv::firms {

// The text of a combo box without its first character (the blank that begins
// every firm and ledger-file item): the whole rest, so a long folder name is kept
// whole; empty when shorter than 2.
std::string ComboText(std::string_view comboText);

// The items in the order of a sorted combo box: alphabetical, letter case
// ignored; items equal but for case keep their order.
std::vector<std::string> SortedItems(std::vector<std::string> items);

// The positions of the items in that order.
std::vector<std::size_t> SortedOrder(const std::vector<std::string>& items);

// The position of the item equal to the text: the one equal byte for byte when there is
// one, else the one equal with letter case ignored; -1 when none is, and when two are
// (one entry is never taken for another).
int FindItem(const std::vector<std::string>& items, std::string_view text);

}  // namespace txrv::firms
