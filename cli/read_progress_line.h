#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>

#include "ledger/read_progress.h"

namespace txrv::cli {

// On a terminal, a read that goes on past the pacer's delay gets one line, rewritten in
// place, with the ledger's name and the share read; the line goes again when the read ends.
class ReadProgressLine : public ReadObserver {
  public:
    explicit ReadProgressLine(std::ostream& out, ProgressPacer pacer = ProgressPacer());
    // Clears a line left shown by a read that ended early (an error, a stop).
    ~ReadProgressLine() override;

    void Progress(const std::filesystem::path& file, std::uint64_t done,
                  std::uint64_t size) override;
    // Takes the line away, if one is shown, so that what comes next starts on a clean line.
    void ClearLine();

  private:
    std::ostream& out_;
    ProgressPacer pacer_;
    bool shown_ = false;
};

}  // namespace txrv::cli
