#pragma once

// Waiting for an office that LaunchOffice started, for the source's StartNew and for the
// test run's office fixture alike.

#include <sys/types.h>

#include <chrono>
#include <string>

#include "office/libreoffice/office_run_lock.h"

namespace txrv::office {

// How long a start may take: a first start creates the profile, and a loaded two-core
// machine is slow.
inline constexpr std::chrono::seconds kOfficeStartWait{90};

// Returns once the office that the process pid is starting answers on the pipe; throws
// SpreadsheetError when it has not answered within the limit, saying how the process ended
// or that it is still starting. When the process ends early (it handed over to an office
// started a moment before) the wait is cut short. `onWait`, when set, is told meanwhile what
// the wait is for, as a run waiting for the run lock tells it; OfficeNotAnswering when it
// gives the wait up.
void WaitForOffice(pid_t pid, std::chrono::seconds limit, const OfficeWaitHook& onWait = {});

// What a run waiting for the office's start is told (a plain text).
std::string OfficeStartWaitText(std::chrono::seconds limit);

}  // namespace txrv::office
