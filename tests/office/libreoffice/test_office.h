#pragma once

// The office on this user's pipe, as the fault tests need it: found by its command line,
// killed like a crash would end it, and handed to the test run's office fixture.

#include <sys/types.h>

#include <chrono>
#include <optional>

namespace txrv::testing {

// The process id of the office (soffice.bin) listening on this user's pipe, if one runs.
std::optional<pid_t> OfficeOnPipe();

// True when the office on the pipe is the one the test run's fixture started (so a test may
// kill it and leave the fixture a new one to stop).
bool OfficeBelongsToFixture();

// Kills the office on the pipe and its launcher with SIGKILL, as a crash would end it, and
// waits until it is gone. Returns false when none ran.
bool KillOffice();

// Hands the office now on the pipe to the fixture, so that the fixture stops it at the end
// of the test run in place of the one a test killed.
void HandOfficeToFixture();

// For a test that kills the office: whatever way the test ends, an office runs on the pipe
// afterwards (one is started if none does) and the fixture stops it at the end of the run,
// so the tests after it still find one.
class OfficeRestorer {
  public:
    OfficeRestorer() = default;
    ~OfficeRestorer();
    OfficeRestorer(const OfficeRestorer&) = delete;
    OfficeRestorer& operator=(const OfficeRestorer&) = delete;
};

}  // namespace txrv::testing
