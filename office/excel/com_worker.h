#pragma once

// A thread of the multithreaded apartment that makes the automation calls, one job at a time,
// each waited for only until a deadline.
//
// Why every call runs here and not in the caller's thread: a call to a hung component cannot
// be called off (CoCancelCall ends the process under wine, and the message filter is not asked
// during an outgoing call), so the only bound on it is to stop waiting for the thread that
// makes it. And why the multithreaded apartment: its proxies may be used from any of its
// threads, so when a stuck worker is left behind the next one goes on with the same objects,
// and the caller's thread (a window's, in a single-threaded apartment or none) never touches
// a proxy at all, its releases included.

#include <chrono>
#include <functional>
#include <memory>

namespace txrv::office::excel {

class ComWorker {
  public:
    ComWorker();
    // Waits (at most `drainWait`) for the jobs posted before, then lets the thread go.
    ~ComWorker();
    ComWorker(const ComWorker&) = delete;
    ComWorker& operator=(const ComWorker&) = delete;

    enum class Ending {
        Done,     // the job ended
        Overran,  // not ended by the deadline
        GivenUp,  // `meanwhile` gave the wait up
    };
    // Runs the job on the worker; while it runs, `meanwhile` (when set) is called in the
    // caller's thread every few hundredths of a second, and returning false gives the wait up.
    // A job not ended is left behind with the worker stuck in it: the worker runs nothing more,
    // and the job keeps what it holds.
    Ending Run(std::function<void()> job, std::chrono::steady_clock::time_point deadline,
               const std::function<bool()>& meanwhile = {});
    // Queues a job nobody waits for (a release); dropped by a worker left behind.
    void Post(std::function<void()> job);
    // True once a job overran its deadline.
    bool Abandoned() const;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace txrv::office::excel
