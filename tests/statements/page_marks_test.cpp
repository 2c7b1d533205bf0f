#include "statements/page_marks.h"

#include <gtest/gtest.h>

namespace txrv::statements::testing {
namespace {

std::tm Day(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    return t;
}

TEST(DocumentDate, WritesDayMonthYearWithDots) {
    EXPECT_EQ(DocumentDate(Day(2024, 3, 14)), "14.03.2024");
    EXPECT_EQ(DocumentDate(Day(2026, 12, 1)), "01.12.2026");
}

// A statement's PDF says whose it is at the top of each page, when it was printed and which
// page of how many at the foot; a firm without a NIP gets no empty "NIP".
TEST(StatementPdfMarks, NameTheFirmTheDayAndThePage) {
    using office::PageField;
    const std::vector<PageField> pages = {PageField::Text("strona "), PageField::PageNumber(),
                                          PageField::Text(" z "), PageField::PageCount()};
    EXPECT_EQ(PageOfPages(), pages);
    struct Case {
        const char* nip;
        std::vector<PageField> headerRight;
    } cases[] = {
        {"123-456-78-90", {PageField::Text("NIP 123-456-78-90")}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nip);
        const office::PageMarks marks =
            StatementPdfMarks("Firma \x8Cl\xB9ska & Syn", c.nip, Day(2024, 3, 14));
        EXPECT_EQ(marks.header.left, std::vector{PageField::Text("Firma \x8Cl\xB9ska & Syn")});
        EXPECT_TRUE(marks.header.center.empty());
        EXPECT_EQ(marks.header.right, c.headerRight);
        EXPECT_EQ(marks.footer.left, std::vector{PageField::Text("wydrukowano 14.03.2024")});
        EXPECT_EQ(marks.footer.right, pages);
    }
}

}  // namespace
}  // namespace txrv::statements::testing
