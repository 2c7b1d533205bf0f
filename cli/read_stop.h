#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "ledger/read_progress.h"

namespace txrv::cli {

// Ends a ledger read at its next block once the user asked to stop (Ctrl-C while `watch`
// runs): the read throws ReadCancelled, and nothing is filled or saved from it. Until then
// the progress goes on to `next`, when there is one.
class ReadStop : public ReadObserver {
  public:
    ReadStop(std::function<bool()> stopAsked, ReadObserver* next);

    void Progress(const std::filesystem::path& file, std::uint64_t done,
                  std::uint64_t size) override;

  private:
    std::function<bool()> stopAsked_;
    ReadObserver* next_;
};

}  // namespace txrv::cli
