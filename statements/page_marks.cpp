/*
 * Builds the date text and the header and footer fields of printed pages, leaving page number and
 * page count as fields rather than fixed text.
 */
#include "statements/page_marks.h"

#include <cstdio>

namespace txrv::statements {

std::string DocumentDate(const std::tm& day) {
    char text[16];
    // tm_mon counts from 0 and tm_year from 1900, so day 14, month 2, year 124 gives "14.03.2024".
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", day.tm_mday, day.tm_mon + 1,
                  day.tm_year + 1900);
    return text;
}

std::vector<office::PageField> PageOfPages() {
    return {office::PageField::Text("strona "), office::PageField::PageNumber(),
            office::PageField::Text(" z "), office::PageField::PageCount()};
}

office::PageMarks StatementPdfMarks(const std::string& firmName, const std::string& nip,
                                    const std::tm& printed) {
    office::PageMarks marks;
    marks.header.left = {office::PageField::Text(firmName)};
    // Without a NIP the right side stays unset instead of showing a bare "NIP ".
    if (!nip.empty()) marks.header.right = {office::PageField::Text("NIP " + nip)};
    marks.footer.left = {office::PageField::Text("wydrukowano " + DocumentDate(printed))};
    marks.footer.right = PageOfPages();
    return marks;
}

}  // namespace txrv::statements
