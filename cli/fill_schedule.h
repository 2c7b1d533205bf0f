#pragma once

// When `watch` fills a firm's statements again: once the firm's ledger changed and then
// stayed quiet for a while, since the bookkeeping program writes a ledger in bursts. One
// fill at a time, the firms in the order their ledgers went quiet.

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>

namespace txrv::cli {

class FillSchedule {
  public:
    using Clock = std::chrono::steady_clock;

    explicit FillSchedule(Clock::duration quiet) : quiet_(quiet) {}

    // A ledger of the firm's folder changed at that time: its fill waits for quiet again.
    void Changed(const std::filesystem::path& firmFolder, Clock::time_point now);
    // The firm's folder went: it is filled no more, whatever changed before.
    void Forget(const std::filesystem::path& firmFolder) { lastChange_.erase(firmFolder); }
    // The firm whose ledger has been quiet longest, once quiet long enough; it leaves the
    // schedule until its ledger changes again. None when no firm is due.
    std::optional<std::filesystem::path> TakeDue(Clock::time_point now);
    // When the next firm falls due; none when no firm waits.
    std::optional<Clock::time_point> NextDue() const;

  private:
    Clock::duration quiet_;
    std::map<std::filesystem::path, Clock::time_point> lastChange_;
};

}  // namespace txrv::cli
