#pragma once

#include <string>
#include <vector>

namespace txrv::window {

// The month combo's items: " 01" to " 12", each a blank and two digits.
std::vector<std::string> MonthItems();

// The month combo's index that a picked firm selects: December.
inline constexpr int kDecemberIndex = 11;

}  // namespace txrv::window
