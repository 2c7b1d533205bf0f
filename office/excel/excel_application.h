#pragma once

#include <memory>

#include "office/excel/excel_session.h"
#include "office/spreadsheet.h"

namespace txrv::office::excel {

// The Application of the spreadsheet interface over Excel's application object.
std::unique_ptr<Application> MakeExcelApplication(std::shared_ptr<ExcelSession> session,
                                                  Remote application);

}  // namespace txrv::office::excel
