/*
 * Checks for a stop before passing each progress report on, so next_ hears nothing of the report
 * that ends the read.
 */
#include "cli/read_stop.h"

#include <utility>

namespace txrv::cli {

ReadStop::ReadStop(std::function<bool()> stopAsked, ReadObserver* next)
    : stopAsked_(std::move(stopAsked)), next_(next) {}

void ReadStop::Progress(const std::filesystem::path& file, std::uint64_t done, std::uint64_t size) {
    if (stopAsked_()) throw ReadCancelled();
    if (next_) next_->Progress(file, done, size);
}

}  // namespace txrv::cli
