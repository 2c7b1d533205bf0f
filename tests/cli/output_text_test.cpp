#include "cli/output_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace txrv::cli {
namespace {

TEST(TerminalUtf8, WritesControlCharactersAndStrayBytesAsEscapes) {
    const std::pair<std::string, std::string> cases[] = {
        {"EV\x1B[H\x1B[JIL24", "EV\\x1B[H\\x1B[JIL24"},
        {"tab\tbell\x07"
         "del\x7F",
         "tab\\x09bell\\x07del\\x7F"},
        // C1 controls as UTF-8 (U+009B is CSI) and as a lone byte.
        {"a\xC2\x9B"
         "2J",
         "a\\xC2\\x9B2J"},
        {"a\x9B"
         "2J",
         "a\\x9B2J"},
        // Letters stay, of two, three and four bytes; U+00A0 is the first after C1.
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA \xE2\x82\xAC \xF0\x9F\x93\x92 \xC2\xA0",
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA \xE2\x82\xAC \xF0\x9F\x93\x92 \xC2\xA0"},
        // A character cut off at the end; a surrogate and an overlong "/", which are
        // not UTF-8 either.
        {"x\xE2\x82", "x\\xE2\\x82"},
        {"\xED\xA0\x80|\xE0\x80\xAF", "\\xED\\xA0\\x80|\\xE0\\x80\\xAF"},
        {"", ""},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(TerminalUtf8(text), shown) << shown;
    EXPECT_EQ(TerminalText("A\x1B"
                           "\xB3"),
              "A\\x1B\xC5\x82");  // Windows-1250 "ł"
}

// Widths count characters, not bytes: a Polish letter is one column of a table.
TEST(Shortened, CutsWholeLettersToTheWidthWithAnEllipsis) {
    const std::string ellipsis = "\xE2\x80\xA6";
    const struct {
        std::string text;
        std::size_t width;
        std::string shown;
    } cases[] = {
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         4,
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA"},  // fits exactly
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         3, "\xC5\x81\xC3\xB3" + ellipsis},
        {"WELDAN24", 1, ellipsis},
        {"WELDAN24", 0, ""},
        {"", 3, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Shortened(c.text, c.width), c.shown) << c.text << " " << c.width;
        EXPECT_LE(DisplayWidth(Shortened(c.text, c.width)), c.width);
    }
    EXPECT_EQ(PaddedRight("\xC5\x81\xC3\xB3"
                          "d\xC5\xBA",
                          6),
              "\xC5\x81\xC3\xB3"
              "d\xC5\xBA  ");
    EXPECT_EQ(PaddedLeft("\xC5\x81\xC3\xB3"
                         "d\xC5\xBA",
                         6),
              "  \xC5\x81\xC3\xB3"
              "d\xC5\xBA");
}

}  // namespace
}  // namespace txrv::cli
