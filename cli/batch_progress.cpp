#include "cli/batch_progress.h"

#include <cstdio>

namespace txrv::cli {

BatchProgress::BatchProgress(std::ostream& out, bool terminal, int total)
    : out_(out), terminal_(terminal), total_(total) {}

void BatchProgress::ClearLine() {
    if (terminal_) out_ << "\r\x1B[K";
}

void BatchProgress::Starting(const std::string& firm, const char* label) {
    if (!terminal_) return;
    const int done = saved_ + failed_ + skipped_;
    ClearLine();
    out_ << "[" << done + 1 << "/" << total_ << "] " << firm << "  " << label << "  (zostało "
         << total_ - done << ")" << std::flush;
}

void BatchProgress::Finished(const std::string& firm, const char* label, bool saved,
                             const std::string& what, const std::string& notes) {
    ++(saved ? saved_ : failed_);
    // On a terminal a saved statement with nothing to note only moves the progress line on.
    if (terminal_ && saved && notes.empty()) return;
    ClearLine();
    out_ << firm << "  " << label << "  " << (saved ? "zapisano " : "BŁĄD: ") << what;
    if (!notes.empty()) out_ << "  (" << notes << ")";
    out_ << std::endl;
}

void BatchProgress::Skipped(const std::string& firm, const char* label, const std::string& why) {
    ++skipped_;
    ClearLine();
    out_ << firm << "  " << label << "  pominięto: " << why << std::endl;
}

void BatchProgress::Summary(int firms) {
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start_;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", taken.count());
    ClearLine();
    out_ << "Zapisano " << saved_ << ", nie zapisano " << failed_;
    if (skipped_ > 0) out_ << ", pominięto " << skipped_;
    out_ << " (firm: " << firms << "), czas " << seconds << " s" << std::endl;
}

}  // namespace txrv::cli
