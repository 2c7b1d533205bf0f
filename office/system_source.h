#pragma once

#include <functional>
#include <memory>
#include <string>

#include "office/application_source.h"

namespace txrv::office {

// The spreadsheet application of the system the programs are built for: each build links
// the one definition of its backend.
std::unique_ptr<ApplicationSource> MakeSystemSource();

// How many instances of it may work side by side, each driven from a thread of its own under
// an OfficeNumberScope (office_number.h): one for an application that is one process for all
// its users (Excel).
int SystemOfficeLimit();

// Gives the office back what a run of this user changed only for its own calls and left
// changed because a call went unanswered (Excel's alerts); the office is asked only when that
// happened. Bounded by the office's deadline and silent: the next run tries again.
void PutBackOfficeSettings();

// Told while a run waits for the office (another run of ours, the office starting): what it
// waits for (a plain text), again every tenth of a second or so, and "" once the wait is
// over. Returning false gives the wait up.
using OfficeWaitHook = std::function<bool(const std::string& waitingFor)>;

// Who is told when a run of this process has to wait for the office (the window's caption,
// txrv-cli's error output); nobody until set.
void SetOfficeWaitHook(OfficeWaitHook onWait);

}  // namespace txrv::office
