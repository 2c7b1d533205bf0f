// A statement's PDF name and the subject read back from a PDF's document info.
#include "statements/statement_pdf.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace txrv::statements {
namespace {

TEST(PdfSubjectOf, Table) {
    const struct {
        std::string pdf;
        std::optional<std::string> subject;  // UTF-8
    } cases[] = {
        {"<</Subject<FEFF004B0142>>>", "K\xC5\x82"},                    // UTF-16, a Polish letter
        {"<</Subject <FEFF 0041\n0042>>>", "AB"},                       // white space among digits
        {"<</Subject(a\\(b\\) \\101\\\\)>>", "a(b) A\\"},               // a literal with escapes
        {"<</Subject(a(b)c)>>", "a(b)c"},                               // balanced parentheses
        {"<</Subject(one)>> <</Subject(two)>>", "two"},                 // the last one holds
        {"<</Title(x)>>", std::nullopt},                                // none
        {"<</Subject<FEFF D83D DE00>>>", "\xF0\x9F\x98\x80"},           // a surrogate pair
        {"<</Subject<FEFF0069 DDE0 0105>>>", "i\xEF\xBF\xBD\xC4\x85"},  // a low one alone
        {"<</Subject<FEFF D83D 0041>>>",
         "\xEF\xBF\xBD"
         "A"},                                        // a high one alone
        {"<</Subject<FEFF D83D>>>", "\xEF\xBF\xBD"},  // a high one at the end
        {"<</Subject<FEFF0041", std::nullopt},        // cut off
        {"<</Subject(abc", std::nullopt},             // cut off
        {"<</Subject", std::nullopt},                 // cut off
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pdf);
        EXPECT_EQ(PdfSubjectOf(c.pdf), c.subject);
    }
}

TEST(PdfName, ExtensionBecomesPdf) {
    EXPECT_EQ(PdfName("KPiR-2024-Weldan.xls"), "KPiR-2024-Weldan.pdf");
    EXPECT_EQ(PdfName("PiR.v2.ods"), "PiR.v2.pdf");
    EXPECT_EQ(PdfName("bez"), "bez.pdf");
}

}  // namespace
}  // namespace txrv::statements
