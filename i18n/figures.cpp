#include "i18n/figures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "i18n/catalogue.h"

namespace txrv::i18n {
namespace {

// The name of the locale that decides numbers; empty when the environment names none.
std::string_view NumbersLocale() {
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

// A number printed with printf's full stop, in the style's form: the decimal comma, and under
// Polish the whole part grouped by thousands with a space.
std::string Styled(const std::string& plain, FigureStyle style) {
    if (style == FigureStyle::kPlain) return plain;
    const std::size_t point = std::min(plain.find('.'), plain.size());
    const std::size_t first = plain.starts_with('-') ? 1 : 0;
    std::string styled = plain.substr(0, first);
    for (std::size_t at = first; at < point; ++at) {
        if (at > first && (point - at) % 3 == 0) styled += ' ';
        styled += plain[at];
    }
    if (point < plain.size()) styled += ',' + plain.substr(point + 1);
    return styled;
}

// The value with the decimals given and a full stop. to_chars, not printf: a window's toolkit
// sets the C library's locale, which would turn the full stop into a comma.
std::string Printed(double value, int decimals) {
    char text[400];  // the largest double written out whole
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

}  // namespace

FigureStyle FigureStyleFromEnvironment() {
    const std::string_view locale = NumbersLocale();
    if (locale.empty())
        return SystemFiguresArePolish() ? FigureStyle::kPolish : FigureStyle::kPlain;
    const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
    return language == "pl" ? FigureStyle::kPolish : FigureStyle::kPlain;
}

FigureStyle UserFigureStyle() {
    static const FigureStyle style = FigureStyleFromEnvironment();
    return style;
}

std::string MoneyText(long double amount, FigureStyle style) {
    std::string plain = Printed(static_cast<double>(amount), 2);
    if (plain == "-0.00") plain = "0.00";
    return Styled(plain, style);
}

std::string DateText(std::chrono::year_month_day date, FigureStyle style) {
    const int year = static_cast<int>(date.year());
    const unsigned month = static_cast<unsigned>(date.month());
    const unsigned day = static_cast<unsigned>(date.day());
    char text[32];
    if (style == FigureStyle::kPolish) {
        std::snprintf(text, sizeof text, "%02u.%02u.%04d", day, month, year);
    } else {
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", year, month, day);
    }
    return text;
}

std::string RateText(std::string_view rate, FigureStyle style) {
    return style == FigureStyle::kPolish ? Styled(std::string(rate), style) + " %"
                                         : std::string(rate) + "%";
}

std::string SizeText(std::uint64_t bytes, FigureStyle style) {
    if (bytes < 1024) return std::to_string(bytes) + " B";
    const double kilobytes = static_cast<double>(bytes) / 1024;
    // A size that rounds up to the next unit is said in that unit: never "1024 kB".
    if (std::round(kilobytes) < 1024) return Printed(kilobytes, 0) + " kB";
    double size = kilobytes / 1024;
    const char* unit = " MB";
    if (std::round(size * 10) / 10 >= 1024) {
        size /= 1024;
        unit = " GB";
    }
    return Styled(Printed(size, 1), style) + unit;
}

std::string SecondsText(double seconds, FigureStyle style) {
    return Styled(Printed(seconds, 1), style) + " s";
}

}  // namespace txrv::i18n
