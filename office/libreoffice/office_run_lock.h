#pragma once

// One statement run at a time per office: two runs at once (two folders, two windows) would
// act on each other's active document.

#include <chrono>
#include <memory>

#include "office/system_source.h"

namespace txrv::office {

// Holds the run lock of the office on this user's pipe (a lock file in its private profile
// folder, OfficeRunStamp()) until destroyed; the system releases it when the process ends, however it ends.
class OfficeRunLock {
  public:
    // Waits at most `limit` for another run to end, telling `onWait` (when set) meanwhile;
    // throws OfficeNotAnswering when it does not end in time or the wait is given up, and
    // SpreadsheetError when the lock file cannot be made.
    explicit OfficeRunLock(std::chrono::milliseconds limit, const OfficeWaitHook& onWait = {});
    ~OfficeRunLock();
    OfficeRunLock(const OfficeRunLock&) = delete;
    OfficeRunLock& operator=(const OfficeRunLock&) = delete;

  private:
    int fd_ = -1;
};

// Marks the office on this user's pipe as used just now, as a run letting go of it does: a
// start that waits for the office to answer counts as use, so that it is not ended as idle.
void TouchOfficeRunStamp();

// The run lock for a run of this process: the one held already when another run of the same
// process is under way (a program holds the office once, however many of its objects use
// it), else a new one as OfficeRunLock(limit, onWait) takes it.
std::shared_ptr<const OfficeRunLock> HoldOfficeRunLock(std::chrono::milliseconds limit,
                                                       const OfficeWaitHook& onWait = {});

}  // namespace txrv::office
