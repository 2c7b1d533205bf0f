#pragma once

#include <chrono>

namespace txrv::office {

// How long one call may wait for the spreadsheet application: $TXRV_OFFICE_TIMEOUT seconds (a
// whole number from 1 to 86400), else 30 s. Throws std::runtime_error for any other value.
std::chrono::seconds OfficeTimeout();

// How long an office we started may stay unused before it ends by itself: $TXRV_OFFICE_IDLE
// seconds (a whole number from 1 to 86400), else 300 s. Throws std::runtime_error for any
// other value.
std::chrono::seconds OfficeIdleLimit();

}  // namespace txrv::office
