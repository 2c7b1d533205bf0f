#pragma once

// Figures as a person reads them: amounts, dates, rates, sizes and durations in the form the
// user's locale writes them. Machine-read output (JSON, cells) keeps its own forms. Every text
// made here is plain ASCII, so it is the same in UTF-8 and in Windows-1250.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace txrv::i18n {

enum class FigureStyle {
    kPolish,  // 47 090,78  14.03.2024  8,5 %  1,2 MB  10,4 s
    kPlain    // the C locale's: 47090.78  2024-03-14  8.5%  1.2 MB  10.4 s
};

// The style the environment asks for: Polish when the locale of numbers (the first of
// LC_ALL, LC_NUMERIC and LANG that is set and not empty, as POSIX orders them) is Polish;
// with none of them set, Polish where the system's own regional format is (Windows).
FigureStyle FigureStyleFromEnvironment();

// FigureStyleFromEnvironment as the program started: taken once, for every figure it prints.
FigureStyle UserFigureStyle();

// An amount rounded to the cent, thousands grouped under Polish ("-1 234,50"); never "-0".
std::string MoneyText(long double amount, FigureStyle style = UserFigureStyle());

// A calendar date: "14.03.2024" or "2024-03-14".
std::string DateText(std::chrono::year_month_day date, FigureStyle style = UserFigureStyle());

// A rate given as a plain decimal ("8.5", "20"): "8,5 %" or "8.5%".
std::string RateText(std::string_view rate, FigureStyle style = UserFigureStyle());

// A file's size in bytes below a kilobyte, else in whole kB, then MB and GB with one decimal
// (1 kB = 1024 B): "756 B", "739 kB", "1,2 MB".
std::string SizeText(std::uint64_t bytes, FigureStyle style = UserFigureStyle());

// A duration in seconds with one decimal: "10,4 s".
std::string SecondsText(double seconds, FigureStyle style = UserFigureStyle());

}  // namespace txrv::i18n
