#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace txrv {

// Days since 1 January 1920 (day 0); 65535 is the sentinel after every date.
using DayNumber = std::uint16_t;

// The first 12 characters of text, leading blanks skipped, as a signed 32-bit
// number: optional sign, then decimal digits ("$" or "0x" for hexadecimal) and
// nothing else; 0 when the text is no number or leaves the 32-bit range.
std::int32_t ShortStrToInt(std::string_view text);

// As ShortStrToInt, but -2147483648, -2147483647 and 2147483647 give 0.
std::int32_t ShortStrToIntBounded(std::string_view text);

// n (0 to 99) as two digits, with a leading zero below 10.
std::string TwoDigits(std::uint8_t n);

// DDMMYY text (two-digit years 1940 to 2039) to a day number; only the first six
// characters count, non-digits among them are dropped, five digits are read as
// DMMYY; 0 when fewer than five digits are left. Day and month are not checked:
// they run through the same arithmetic (31 February 1999 is 3 March 1999).
DayNumber DateTextToDay(std::string_view text);

// A day number to DDMMYY text; empty for 0, "  ??" above 65000.
std::string DayToDateText(DayNumber day);

// A day number as a calendar date (day 0 is 1 January 1920).
std::chrono::year_month_day CalendarDate(DayNumber day);

// A day number as the calendar date YYYY-MM-DD (day 0 is 1920-01-01).
std::string IsoDate(DayNumber day);

}  // namespace txrv
