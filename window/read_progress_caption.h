#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "ledger/read_progress.h"

namespace txrv::window {

// The window's side of a long ledger read, whatever the toolkit: while it lives, a read of
// this thread that goes on past the pacer's delay shows how far it got in the caption, and
// the window answers meanwhile only to be stopped (ReadCancelled: nothing is saved). The
// caption it found comes back when it ends, unless someone else changed it.
class ReadProgressCaption : public ReadObserver {
  public:
    // What the window does for it; texts are Windows-1250.
    struct Window {
        std::function<std::string()> caption;
        std::function<void(const std::string&)> setCaption;
        // Handles what the user did meanwhile; true when Esc, The End or the close box
        // asked to stop. Any other input waits.
        std::function<bool()> stopAsked;
    };

    // The caption shows the progress after versionText, as a status message does.
    ReadProgressCaption(Window window, std::string versionText,
                        ProgressPacer pacer = ProgressPacer());
    ~ReadProgressCaption() override;

    void Progress(const std::filesystem::path& file, std::uint64_t done,
                  std::uint64_t size) override;

  private:
    Window window_;
    std::string versionText_;
    ProgressPacer pacer_;
    bool shown_ = false;
    std::string captionBefore_;
    std::string captionShown_;
    ScopedReadObserver watching_;
};

}  // namespace txrv::window
