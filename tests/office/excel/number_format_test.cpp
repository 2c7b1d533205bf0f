#include "office/excel/number_format.h"

#include <gtest/gtest.h>

namespace txrv::office::excel {
namespace {

TEST(ExcelNumberFormat, PolishSeparatorsBecomeTheOnesNumberFormatReads) {
    const struct {
        const char* polish;
        const char* excel;
    } cases[] = {
        {"# ##0,00", "#,##0.00"},
        {"#\xA0##0,00", "#,##0.00"},  // the unbreakable space of Windows-1250
        {"0,00", "0.00"},
        {"# ##0,00 \"z\xB3, gr\"", "#,##0.00 \"z\xB3, gr\""},  // quoted text kept as it is
        {"[Red]-# ##0,00", "[Red]-#,##0.00"},
        {"0 %", "0 %"},  // a space that separates no digits stays
        {"0\\,0", "0\\,0"},
        {"0.0", "0\\.0"},  // a full stop is no separator in a Polish code
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExcelNumberFormat(c.polish), c.excel) << c.polish;
    }
}

}  // namespace
}  // namespace txrv::office::excel
