#pragma once

// Counts the ledger reads of this thread that begin, while it lives.

#include <cstdint>
#include <filesystem>

#include "ledger/read_progress.h"

namespace txrv::testing {

class ReadCounter : public ReadObserver {
  public:
    ReadCounter() : watching_(*this) {}
    void Progress(const std::filesystem::path&, std::uint64_t done, std::uint64_t) override {
        if (done == 0) ++reads;
    }
    int reads = 0;

  private:
    ScopedReadObserver watching_;
};

}  // namespace txrv::testing
