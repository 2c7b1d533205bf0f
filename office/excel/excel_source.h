#pragma once

#include <memory>
#include <string>

#include "office/application_source.h"

namespace txrv::office::excel {

// Excel as the spreadsheet application, reached through the automation object of the ProgID
// ("Excel.Application"; tests give their stand-in's).
std::unique_ptr<ApplicationSource> MakeExcelSource(std::wstring progId = L"Excel.Application");

// Puts Excel's alerts back on when a run of ours left them off and that Excel runs (see
// alerts_mark.h); silent.
void PutBackAlertsLeftOff(std::wstring progId = L"Excel.Application");

}  // namespace txrv::office::excel
