#pragma once

// The office started in the background as the window opens, so that the first Go finds it
// answering rather than waits for its start.

#include <atomic>
#include <string>
#include <thread>

#include "office/system_source.h"

namespace txrv::office {

class OfficeEarlyStart {
  public:
    OfficeEarlyStart() = default;
    // Gives the wait up without a word: a started office goes on starting by itself, and the
    // next run finds it.
    ~OfficeEarlyStart();
    OfficeEarlyStart(const OfficeEarlyStart&) = delete;
    OfficeEarlyStart& operator=(const OfficeEarlyStart&) = delete;

    // Begins (unless under way) on a thread of its own: nothing when an office answers on the pipe,
    // else starts one as StartNew does and waits until it answers.
    void Begin();
    // Waits until what Begin began is over, telling onWait (when set) meanwhile what for, as
    // WaitForOffice does; throws OfficeNotAnswering when onWait gives the wait up. Returns why
    // the start failed, once; "" when the office answers, nothing was begun or it was told.
    std::string Finish(const OfficeWaitHook& onWait);

  private:
    void Run();

    std::thread thread_;
    std::atomic<bool> over_ = false;
    std::atomic<bool> givenUp_ = false;
    std::string failure_;  // written by the thread before over_, read after it
};

}  // namespace txrv::office
