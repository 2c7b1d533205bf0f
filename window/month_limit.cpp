/*
 * Counts the months from 1, so " 01" gets index 0 and " 12" index 11.
 */
#include "window/month_limit.h"

namespace txrv::window {

std::vector<std::string> MonthItems() {
    std::vector<std::string> items;
    for (int month = 1; month <= 12; ++month) {
        items.push_back(std::string(month < 10 ? " 0" : " ") + std::to_string(month));
    }
    return items;
}

}  // namespace txrv::window
