/*
 * Reports how a batch of statements goes, either directly to a stream or by way of a list that is
 * told later. The keeping class stores each call as a function and replays them in order on
 * another receiver, so output of firms worked on side by side need not mix. The progress class
 * counts results as they come, rewrites one line on a terminal, and ends with a summary built from
 * the same counts.
 */
#include "cli/batch_progress.h"

#include "i18n/figures.h"
#include "i18n/tr.h"

namespace txrv::cli {

void KeptLines::Starting(const std::string& firm, const char* label) {
    // The firm's name is copied, but of the label just the pointer is kept, so the label must live
    // until the lines are told.
    lines_.push_back([=](BatchLines& lines) { lines.Starting(firm, label); });
}

void KeptLines::Finished(const std::string& firm, const char* label, bool saved,
                         const std::string& what, const std::string& notes) {
    lines_.push_back([=](BatchLines& lines) { lines.Finished(firm, label, saved, what, notes); });
}

void KeptLines::Skipped(const std::string& firm, const char* label, const std::string& why) {
    lines_.push_back([=](BatchLines& lines) { lines.Skipped(firm, label, why); });
}

void KeptLines::TellTo(BatchLines& lines) const {
    for (const auto& line : lines_) line(lines);
}

BatchProgress::BatchProgress(std::ostream& out, bool terminal, int total)
    : out_(out), terminal_(terminal), total_(total) {}

void BatchProgress::ClearLine() {
    if (terminal_) out_ << "\r\x1B[K";
}

void BatchProgress::Starting(const std::string& firm, const char* label) {
    if (!terminal_) return;
    // The statement now beginning is not in done but is among those left: with 3 of 10 done the
    // line says 4/10 and 7 left.
    const int done = saved_ + failed_ + skipped_;
    ClearLine();
    out_ << "[" << done + 1 << "/" << total_ << "] " << firm << "  " << label
         << i18n::TrUtf8("  (zostało {1})", total_ - done) << std::flush;
}

void BatchProgress::Finished(const std::string& firm, const char* label, bool saved,
                             const std::string& what, const std::string& notes) {
    // Counting comes before the early return, so statements that print no line are still in the
    // summary.
    ++(saved ? saved_ : failed_);
    // On a terminal a saved statement with nothing to note only moves the progress line on.
    if (terminal_ && saved && notes.empty()) return;
    ClearLine();
    out_ << firm << "  " << label << "  "
         << (saved ? i18n::TrUtf8("zapisano {1}", what) : i18n::TrUtf8("BŁĄD: {1}", what));
    if (!notes.empty()) out_ << "  (" << notes << ")";
    out_ << std::endl;
}

void BatchProgress::Skipped(const std::string& firm, const char* label, const std::string& why) {
    ++skipped_;
    ClearLine();
    out_ << firm << "  " << label << i18n::TrUtf8("  pominięto: {1}", why) << std::endl;
}

void BatchProgress::Summary(int firms) {
    // The time runs from the construction of this object, where start_ is set.
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start_;
    ClearLine();
    out_ << i18n::TrUtf8("Zapisano {1}, nie zapisano {2}", saved_, failed_);
    if (skipped_ > 0) out_ << i18n::TrUtf8(", pominięto {1}", skipped_);
    out_ << i18n::TrUtf8(" (firm: {1}), czas {2}", firms, i18n::SecondsText(taken.count()))
         << std::endl;
}

}  // namespace txrv::cli
