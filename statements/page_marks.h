#pragma once

// What the pages we print carry besides the cells: the firm, the date, "strona N z M". The
// statements and the overview are Polish documents, so their marks are Polish whatever the
// user's language.

#include <ctime>
#include <string>
#include <vector>

#include "office/spreadsheet.h"

namespace txrv::statements {

// The day as our documents write a date: "14.03.2024".
std::string DocumentDate(const std::tm& day);

// "strona N z M", the office filling in the page's number and the number of pages.
std::vector<office::PageField> PageOfPages();

// The marks of a statement's PDF for the client: the firm's name and NIP (Windows-1250) at the
// top, the date it was printed and "strona N z M" at the bottom.
office::PageMarks StatementPdfMarks(const std::string& firmName, const std::string& nip,
                                    const std::tm& printed);

}  // namespace txrv::statements
