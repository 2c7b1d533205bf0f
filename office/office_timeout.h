#pragma once

#include <chrono>
#include <string>

namespace txrv::office {

// How long one call waits for the spreadsheet application when TXRV_OFFICE_TIMEOUT is not set.
inline constexpr std::chrono::seconds kDefaultOfficeTimeout{30};

// How long an office we started stays unused before it ends, when TXRV_OFFICE_IDLE is not set.
inline constexpr std::chrono::seconds kDefaultOfficeIdle{300};

// How long one call may wait for the spreadsheet application: $TXRV_OFFICE_TIMEOUT seconds (a
// whole number from 1 to 86400), else kDefaultOfficeTimeout. Throws std::runtime_error for any
// other value.
std::chrono::seconds OfficeTimeout();

// What the programs' --help says of TXRV_OFFICE_TIMEOUT, its default included, in the user's
// language (UTF-8).
std::string OfficeTimeoutHelp();

// How long an office we started may stay unused before it ends by itself: $TXRV_OFFICE_IDLE
// seconds (a whole number from 1 to 86400), else kDefaultOfficeIdle. Throws std::runtime_error for any
// other value.
std::chrono::seconds OfficeIdleLimit();

// What the programs' --help says of TXRV_OFFICE_IDLE, its default included, in the user's
// language (UTF-8).
std::string OfficeIdleHelp();

}  // namespace txrv::office
