// Windows-1250 and the system's wide texts: the Polish letters both ways, and a character the
// code page lacks as '?' rather than the letter it resembles.
#include "text/wide_text.h"

#include <gtest/gtest.h>

#include <string>

namespace txrv {
namespace {

TEST(WideText, PolishLettersGoBothWaysAndOthersBecomeAQuestionMark) {
    const struct {
        const char* title;
        std::wstring wide;
        std::string windows1250;
        bool whole;  // the code page holds every character, and so gives it back
    } cases[] = {
        {"nothing", L"", "", true},
        {"plain letters", L"KPiR-2020.xls", "KPiR-2020.xls", true},
        {"Polish small letters", L"\u0105\u0107\u0119\u0142\u0144\u00F3\u015B\u017A\u017C",
         "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF", true},
        {"Polish capitals", L"\u0104\u0106\u0118\u0141\u0143\u00D3\u015A\u0179\u017B",
         "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF", true},
        {"A with macron is no A", L"x\u0100y", "x?y", false},
        {"double prime is no quotation mark", L"5\u2033", "5?", false},
        {"fullwidth A is no A", L"\uFF21B", "?B", false},
        {"Greek alpha", L"\u03B1", "?", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        bool whole = !c.whole;
        EXPECT_EQ(WideToWindows1250(c.wide, &whole), c.windows1250);
        EXPECT_EQ(whole, c.whole);
        EXPECT_EQ(WideToWindows1250(c.wide), c.windows1250);
        EXPECT_EQ(Windows1250ToWide(c.windows1250) == c.wide, c.whole);
    }
}

}  // namespace
}  // namespace txrv
