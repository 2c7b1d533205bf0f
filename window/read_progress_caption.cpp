/*
 * Shows the progress of a ledger read in the window's caption and turns the user's wish to stop
 * into ReadCancelled. The exception leaves through the read itself, and the destructor then puts
 * the old caption back.
 */
#include "window/read_progress_caption.h"

#include <optional>
#include <utility>

#include "i18n/tr.h"
#include "platform/native_path.h"
#include "window/status_text.h"

namespace txrv::window {

ReadProgressCaption::ReadProgressCaption(Window window, std::string versionText,
                                         ProgressPacer pacer)
    : window_(std::move(window)),
      versionText_(std::move(versionText)),
      pacer_(pacer),
      watching_(*this) {}

ReadProgressCaption::~ReadProgressCaption() {
    if (shown_ && window_.caption() == captionShown_) window_.setCaption(captionBefore_);
}

void ReadProgressCaption::Progress(const std::filesystem::path& file, std::uint64_t done,
                                   std::uint64_t size) {
    const std::optional<int> percent = pacer_.Due(done, size);
    if (!percent) return;
    // Saved just before the first change; later calls would save our own progress text.
    if (!shown_) captionBefore_ = window_.caption();
    shown_ = true;
    const std::string message = i18n::Tr("Czytam księgę {1}: {2}%  (Esc lub The End przerywa)",
                                         ProgramName(file.filename()), *percent);
    captionShown_ = StatusCaption(versionText_, message);
    window_.setCaption(captionShown_);
    // Asked only when the pacer lets an update through, after the caption is set.
    if (window_.stopAsked()) throw ReadCancelled();
}

}  // namespace txrv::window
