/*
 * Converts between DDMMYY text, day numbers counted from 1 January 1920 and calendar dates.
 * Reading a date cuts the text to six characters, keeps the digits, turns them into numbers with
 * the bounded and plain parsers and adds up days by formula; writing goes the other way through
 * four-year cycles. Both directions keep two digits of the year, so text alone cannot tell 1939
 * from 2039. The functions share no state and report bad input through their return value, not by
 * an exception.
 */
#include "calendar/day_number.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace txrv {
namespace {

// The value of one digit, or -1 for a character that is no digit in the chosen base.
int DigitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::int32_t ShortStrToInt(std::string_view text) {
    text = text.substr(0, 12);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    bool hex = false;
    if (!text.empty() && text.front() == '$') {
        hex = true;
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        hex = true;
        text.remove_prefix(2);
    }
    // A text that is empty, blank, or just a sign or a prefix ends here as 0.
    if (text.empty()) return 0;
    // The limit is on the magnitude, which may be one larger below zero: -2147483648 passes and
    // 2147483648 does not. Testing it after each digit keeps the 64-bit value from overflowing.
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t value = 0;
    for (char c : text) {
        const int digit = DigitValue(c, hex);
        if (digit < 0) return 0;
        value = value * (hex ? 16 : 10) + digit;
        if (value > limit) return 0;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::int32_t ShortStrToIntBounded(std::string_view text) {
    const std::int32_t value = ShortStrToInt(text);
    if (value <= -2147483647 || value == 2147483647) return 0;
    return value;
}

std::string TwoDigits(std::uint8_t n) {
    return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

DayNumber DateTextToDay(std::string_view text) {
    // The cut comes first: "01.01.05" keeps only "01.01." and so too few digits.
    text = text.substr(0, 6);
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') digits += c;
    }
    if (digits.size() < 5) return 0;
    // A lost leading zero is put back: 50105 becomes 050105, 5 January 2005.
    if (digits.size() == 5) digits.insert(digits.begin(), '0');
    const std::int64_t day = ShortStrToIntBounded(digits.substr(0, 2));
    const std::int64_t month = ShortStrToIntBounded(digits.substr(2, 2));
    const std::int64_t yy = ShortStrToInt(digits.substr(4, 2));
    // Years since 1920. 40 to 99 give 20 to 79 (1940 to 1999), while 00 to 39 would fall below 20
    // and give 80 to 119 (2000 to 2039).
    std::int64_t years = yy - 20;
    if (years < 20) years = yy + 80;
    static constexpr int kMonthOffsets[12] = {0, 1, 2, 0, 1, 1, 2, 2, 3, 4, 4, 5};
    // For 010305 years is 85, and 1 - 31 + 90 + 0 + 0 + 31025 + 21 gives day 31106. Month 12 uses
    // offset 0 and gets its 5 from the quotient.
    std::int64_t n = day - 31 + 30 * month + kMonthOffsets[month % 12] + 5 * (month / 12) +
                     365 * years + years / 4;
    // The formula counts a leap year's extra day from its start, so January and February give it
    // back.
    if (years % 4 == 0 && month < 3) n -= 1;
    if (n < 0) n = 0;
    return static_cast<DayNumber>(n);
}

std::string DayToDateText(DayNumber day) {
    if (day == 0) return {};
    if (day > 65000) return "  ??";
    // Four years have 1461 days, the leap year first. Day 31106 is 21 cycles and 425 days; less
    // 366 that leaves day 59 of 2005, which is 1 March.
    int cycle = day % 1461;
    int years = 20 + 4 * (day / 1461);
    int janFeb = 60;
    if (cycle >= 366) {
        cycle -= 366;
        years += 1 + cycle / 365;
        cycle %= 365;
        janFeb = 59;
    }
    int month;
    int dayOfMonth;
    if (cycle < janFeb) {
        month = cycle < 31 ? 1 : 2;
        dayOfMonth = cycle < 31 ? cycle + 1 : cycle - 30;
    } else {
        // Days from 1 March before each month from March to December.
        static constexpr int kStarts[10] = {0, 31, 61, 92, 122, 153, 184, 214, 245, 275};
        const int c = cycle - janFeb;
        // The search goes down from December and stops at March at the latest, whose start is 0.
        int k = 9;
        while (kStarts[k] > c) --k;
        month = 3 + k;
        dayOfMonth = c - kStarts[k] + 1;
    }
    return TwoDigits(static_cast<std::uint8_t>(dayOfMonth)) +
           TwoDigits(static_cast<std::uint8_t>(month)) +
           TwoDigits(static_cast<std::uint8_t>(years % 100));
}

std::chrono::year_month_day CalendarDate(DayNumber day) {
    using namespace std::chrono;
    return year_month_day{sys_days{1920y / January / 1} + days{day}};
}

std::string IsoDate(DayNumber day) {
    const std::chrono::year_month_day date = CalendarDate(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

}  // namespace txrv
