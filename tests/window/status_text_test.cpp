/*
 * Compares the window's version, caption, error and month texts with exact strings, so a changed
 * blank or full stop fails a test; the tests share no state and need no order.
 */
#include "window/status_text.h"

#include <gtest/gtest.h>

#include "window/month_limit.h"

namespace txrv::window {
namespace {

// The major number is in the high 16 bits and the minor in the low 16. A minor of 10 or more
// carries over: 2 + 15/10 gives 3.5, and 65535 + 6553.5 gives 72088.5.
TEST(VersionText, MajorPlusATenthOfMinorWithOneDecimal) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {(2u << 16) | 2u, "2.2"}, {0u, "0.0"}, {(2u << 16) | 15u, "3.5"},
        {(1u << 16), "1.0"},      {9u, "0.9"}, {(12u << 16) | 10u, "13.0"},
        {0xFFFFFFFFu, "72088.5"},
    };
    for (const auto& [version, text] : cases) EXPECT_EQ(FormatVersion(version), text) << version;
}

TEST(VersionText, TheBuildsVersionIsTwoPointTwo) {
    EXPECT_EQ(ExeFileVersion(), (2u << 16) | 2u);
    EXPECT_EQ(FormatVersion(ExeFileVersion()), "2.2");
}

TEST(StatusCaption, VersionAndMessageBetweenThreeBlanks) {
    EXPECT_EQ(StatusCaption("2.2", "Firma"), "   TXRV 2.2   Firma");
    EXPECT_EQ(StatusCaption("2.2", ""), "   TXRV 2.2   ");
}

// The last byte decides, compared as unsigned with '.' (0x2E): '/' is 0x2F and gets a full stop,
// ')' is 0x29 and gets none.
TEST(ErrorBoxMessage, FullStopAfterCharactersBeyondTheFullStop) {
    const std::pair<std::string, std::string> cases[] = {
        {"File not found", "File not found."},
        {"I/O error 32", "I/O error 32."},
        {"Done.", "Done."},
        {"Ends in blank ", "Ends in blank "},
        {"(parenthesis)", "(parenthesis)"},
        {"dash-", "dash-"},  // "-" comes before "." in code order
        {"slash/", "slash/."},
        {"question?", "question?."},
        {"Polish \xB9", "Polish \xB9."},
        {"", ""},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(ErrorBoxMessage(message), shown) << message;
}

TEST(MonthItems, BlankAndTwoDigits) {
    const auto items = MonthItems();
    // Stops the test here on a wrong size, since front() and the index below need the entries to
    // exist.
    ASSERT_EQ(items.size(), 12u);
    EXPECT_EQ(items.front(), " 01");
    EXPECT_EQ(items[kDecemberIndex], " 12");
}

}  // namespace
}  // namespace txrv::window
