#pragma once

#include <memory>

#include "office/application_source.h"
#include "office/libreoffice/office_run_lock.h"

namespace txrv::office {

// LibreOffice Calc as the spreadsheet application: the office listening on this
// user's fixed pipe, or a newly started one (headless when there is no display).
std::unique_ptr<ApplicationSource> MakeLibreOfficeSource();

}  // namespace txrv::office
