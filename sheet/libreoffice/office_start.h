#pragma once

// Waiting for an office that LaunchOffice started, for the source's StartNew and for the
// test run's office fixture alike.

#include <sys/types.h>

#include <chrono>

namespace txrv::sheet {

// How long a start may take: a first start creates the profile, and a loaded two-core
// machine is slow.
inline constexpr std::chrono::seconds kOfficeStartWait{90};

// Returns once the office that the process pid is starting answers on the pipe; throws
// SpreadsheetError when it has not answered within the limit. When the process ends early
// (it handed over to an office started a moment before) the wait is cut short.
void WaitForOffice(pid_t pid, std::chrono::seconds limit);

}  // namespace txrv::sheet
