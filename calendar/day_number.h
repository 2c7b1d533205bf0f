#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace txrv {

// Days since 1 January 1920 (day 0); 65535 is the sentinel after every date.
using DayNumber = std::uint16_t;

// DDMMYY text (two-digit years 1940 to 2039) to a day number; 0 when unreadable.
DayNumber DateTextToDay(std::string_view text);

// A day number to DDMMYY text; empty for 0, "  ??" above 65000.
std::string DayToDateText(DayNumber day);

}  // namespace txrv
