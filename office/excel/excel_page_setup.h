#pragma once

// How a sheet prints, through its PageSetup: the orientation, the scale, the rows repeated
// on every page, the header and the footer.

#include <string>
#include <vector>

#include "office/excel/excel_objects.h"
#include "office/spreadsheet.h"

namespace txrv::office::excel {

// The text Excel takes for one part of a header or footer (Windows-1250): the texts with
// their "&" doubled, the page's number as "&P", the number of pages as "&N".
std::string ExcelPageText(const std::vector<PageField>& fields);

// Sets how the sheet prints.
void SetExcelPageSetup(ExcelState& state, const Remote& sheet, const PageSetup& setup);

// The header and footer of every worksheet of the workbook, set to the marks for as long as
// it lives and put back as they were after.
class ExcelPageMarksForNow {
  public:
    ExcelPageMarksForNow(ExcelState& state, const Remote& workbook, const PageMarks& marks);
    ~ExcelPageMarksForNow();
    ExcelPageMarksForNow(const ExcelPageMarksForNow&) = delete;
    ExcelPageMarksForNow& operator=(const ExcelPageMarksForNow&) = delete;

  private:
    void PutBack();

    struct Kept {
        Remote pageSetup;
        std::vector<Variant> parts;  // of the six parts, as they were
    };
    ExcelState& state_;
    std::vector<Kept> kept_;
};

}  // namespace txrv::office::excel
