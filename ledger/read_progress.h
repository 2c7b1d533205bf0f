#pragma once

// What a long ledger read tells while it goes on, and how it is stopped, without a
// word about either in the signatures between the one who wants to know (the window,
// txrv-cli) and the read itself.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace txrv {

// Watches the ledger reads of one thread.
class ReadObserver {
  public:
    virtual ~ReadObserver() = default;
    // Called when a read of `file` begins (done 0) and after each block it read; `size`
    // is the file's size when it was opened. May throw (ReadCancelled) to end the read.
    virtual void Progress(const std::filesystem::path& file, std::uint64_t done,
                          std::uint64_t size) = 0;
};

// A read the user stopped; what() is a Windows-1250 message that says nothing was saved.
class ReadCancelled : public std::runtime_error {
  public:
    ReadCancelled();
};

// Makes the observer watch the reads of this thread while the scope lives; scopes nest.
class ScopedReadObserver {
  public:
    explicit ScopedReadObserver(ReadObserver& observer);
    ~ScopedReadObserver();
    ScopedReadObserver(const ScopedReadObserver&) = delete;
    ScopedReadObserver& operator=(const ScopedReadObserver&) = delete;

  private:
    ReadObserver* previous_;
};

// When a read's progress is worth showing: not in the read's first `delay` (most reads
// end before anyone would notice), then at most once an `interval`, and at its end.
class ProgressPacer {
  public:
    explicit ProgressPacer(std::chrono::milliseconds delay = std::chrono::seconds(2),
                           std::chrono::milliseconds interval = std::chrono::milliseconds(200));
    // The share read, in whole per cent (at most 100), when it is to be shown now; else
    // nullopt. A read that begins (done 0) starts the clock again.
    std::optional<int> Due(std::uint64_t done, std::uint64_t size);

  private:
    std::chrono::milliseconds delay_;
    std::chrono::milliseconds interval_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::time_point> shown_;
};

namespace detail {
// The observer of this thread's reads; null when none watches.
inline thread_local ReadObserver* currentReadObserver = nullptr;
}  // namespace detail

// Tells this thread's observer, if any, how far a read got.
inline void ReportReadProgress(const std::filesystem::path& file, std::uint64_t done,
                               std::uint64_t size) {
    if (ReadObserver* observer = detail::currentReadObserver) observer->Progress(file, done, size);
}

}  // namespace txrv
