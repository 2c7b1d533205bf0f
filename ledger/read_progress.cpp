/*
 * Paces the progress figures of a read and installs the thread's observer for a scope. Due keeps
 * its clock between calls, so one pacer follows one read at a time, each begun with done 0.
 */
#include "ledger/read_progress.h"

#include "i18n/tr.h"

namespace txrv {

ReadCancelled::ReadCancelled()
    : std::runtime_error(i18n::Tr("Przerwano czytanie pliku księgi; nic nie zapisano")) {}

ProgressPacer::ProgressPacer(std::chrono::milliseconds delay, std::chrono::milliseconds interval)
    : delay_(delay), interval_(interval) {}

std::optional<int> ProgressPacer::Due(std::uint64_t done, std::uint64_t size) {
    const auto now = std::chrono::steady_clock::now();
    if (done == 0) {
        start_ = now;
        shown_.reset();
        return std::nullopt;
    }
    if (now - start_ < delay_) return std::nullopt;
    // A file that grew still gives 100; a size of 0 also ends here, so the division below never
    // meets it.
    const bool ended = done >= size;
    if (shown_ && now - *shown_ < interval_ && !ended) return std::nullopt;
    shown_ = now;
    return ended ? 100 : static_cast<int>(done * 100 / size);
}

ScopedReadObserver::ScopedReadObserver(ReadObserver& observer)
    : previous_(detail::currentReadObserver) {
    detail::currentReadObserver = &observer;
}

ScopedReadObserver::~ScopedReadObserver() { detail::currentReadObserver = previous_; }

}  // namespace txrv
