/*
 * Keeps one time per folder, so a burst of changes waits as a single fill, counted from the last
 * change. TakeDue removes the folder it gives out; NextDue only looks.
 */
#include "cli/fill_schedule.h"

namespace txrv::cli {

void FillSchedule::Changed(const std::filesystem::path& firmFolder, Clock::time_point now) {
    lastChange_[firmFolder] = now;
}

std::optional<std::filesystem::path> FillSchedule::TakeDue(Clock::time_point now) {
    auto oldest = lastChange_.end();
    for (auto it = lastChange_.begin(); it != lastChange_.end(); ++it) {
        if (now - it->second < quiet_) continue;
        // The strict < keeps the first folder in path order when two changed at the same moment.
        if (oldest == lastChange_.end() || it->second < oldest->second) oldest = it;
    }
    if (oldest == lastChange_.end()) return std::nullopt;
    std::filesystem::path firm = oldest->first;
    lastChange_.erase(oldest);
    return firm;
}

std::optional<FillSchedule::Clock::time_point> FillSchedule::NextDue() const {
    std::optional<Clock::time_point> next;
    for (const auto& [firm, changed] : lastChange_) {
        if (!next || changed + quiet_ < *next) next = changed + quiet_;
    }
    return next;
}

}  // namespace txrv::cli
