#pragma once

#include <memory>

#include "sheet/application_source.h"
#include "sheet/libreoffice/office_run_lock.h"

namespace txrv::sheet {

// LibreOffice Calc as the spreadsheet application: the office listening on this
// user's fixed pipe, or a newly started one (headless when there is no display).
std::unique_ptr<ApplicationSource> MakeLibreOfficeSource();

// Who is told when a run of this process has to wait for another run to let go of the office
// (the window's caption, txrv-cli's error output); nobody until set.
void SetOfficeWaitHook(OfficeWaitHook onWait);

}  // namespace txrv::sheet
