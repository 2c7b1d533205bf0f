#pragma once

#include <QObject>
#include <string>

#include "window/read_progress_caption.h"

class QAbstractButton;
class QWidget;

namespace txrv::window {

// The Qt window's ReadProgressCaption: while a read shows its progress, the window's events
// are handled with Esc, The End and the close box stopping the read; any other input waits,
// so nothing else starts meanwhile.
class ReadProgressView : public QObject, public ReadProgressCaption {
  public:
    // The caption shows the progress after versionText; theEnd is the window's The End.
    ReadProgressView(QWidget& window, QAbstractButton& theEnd, std::string versionText,
                     ProgressPacer pacer = ProgressPacer());

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Handles the events waiting now; true once the user asked to stop.
    bool HandleEvents();

    QWidget& window_;
    QAbstractButton& theEnd_;
    bool stopAsked_ = false;
};

}  // namespace txrv::window
