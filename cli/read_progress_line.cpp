/*
 * Keeps one terminal line telling how much of a file is read; shown_ records whether there is a
 * line to clear.
 */
#include "cli/read_progress_line.h"

#include <optional>

#include "cli/output_text.h"
#include "i18n/tr.h"
#include "platform/native_path.h"

namespace txrv::cli {

ReadProgressLine::ReadProgressLine(std::ostream& out, ProgressPacer pacer)
    : out_(out), pacer_(pacer) {}

ReadProgressLine::~ReadProgressLine() { ClearLine(); }

void ReadProgressLine::ClearLine() {
    if (!shown_) return;
    out_ << "\r\x1B[K" << std::flush;
    shown_ = false;
}

void ReadProgressLine::Progress(const std::filesystem::path& file, std::uint64_t done,
                                std::uint64_t size) {
    // Zero done marks a new read, so an old line goes even when the pacer has nothing due.
    if (done == 0) ClearLine();
    const std::optional<int> percent = pacer_.Due(done, size);
    if (!percent) return;
    if (*percent >= 100) {
        ClearLine();
        return;
    }
    // Erasing first keeps a shorter text from leaving the old one's tail.
    out_ << "\r\x1B[K"
         << i18n::TrUtf8("Czytam księgę {1}: {2}%", TerminalUtf8(PathUtf8(file)), *percent)
         << std::flush;
    shown_ = true;
}

}  // namespace txrv::cli
