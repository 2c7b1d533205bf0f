/*
 * Reports a running ledger read in the window's caption and lets the user stop it. The read calls
 * Progress; when the pacer finds a report due, the caption changes and pending events are handled
 * with this object filtering the whole application. The filter merely notes a stop in stopAsked_,
 * and Progress throws once event handling is over, so the exception unwinds the read and not Qt's
 * event code.
 */
#include "app/window/read_progress_view.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <optional>
#include <string>

#include "app/status_text.h"
#include "app/window/qt_text.h"
#include "app/window/uxrv.h"
#include "i18n/tr.h"
#include "platform/native_path.h"

namespace txrv::app {

// watching_ is declared last, so it receives this object when the other members are ready and is
// destroyed before them.
ReadProgressView::ReadProgressView(QWidget& window, QAbstractButton& theEnd, ProgressPacer pacer)
    : window_(window), theEnd_(theEnd), pacer_(pacer), watching_(*this) {}

ReadProgressView::~ReadProgressView() {
    // An empty captionShown_ means that no report was ever due, so there is nothing to put back.
    if (!captionShown_.isEmpty() && window_.windowTitle() == captionShown_) {
        window_.setWindowTitle(captionBefore_);
    }
}

void ReadProgressView::Progress(const std::filesystem::path& file, std::uint64_t done,
                                std::uint64_t size) {
    const std::optional<int> percent = pacer_.Due(done, size);
    if (!percent) return;
    // Taken at the first report only; by the next one the title is already this view's own text.
    if (captionShown_.isEmpty()) captionBefore_ = window_.windowTitle();
    const std::string message = i18n::Tr("Czytam księgę {1}: {2}%  (Esc lub The End przerywa)",
                                         ProgramName(file.filename()), *percent);
    captionShown_ = ToQString(StatusCaption(VersionText, message));
    window_.setWindowTitle(captionShown_);
    // Only while the events are handled here: the window's own handling comes back after.
    QCoreApplication::instance()->installEventFilter(this);
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(this);
    if (stopAsked_) throw ReadCancelled();
}

bool ReadProgressView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) stopAsked_ = true;
            return true;
        case QEvent::MouseButtonRelease:
            // pos() is relative to the watched object, so it may be compared with the button's
            // rectangle only after the identity check.
            if (watched == &theEnd_ &&
                theEnd_.rect().contains(static_cast<QMouseEvent*>(event)->pos())) {
                stopAsked_ = true;
            }
            return true;
        case QEvent::Close:
            if (watched == &window_) {
                stopAsked_ = true;
                // The window stays open, because the read is still running inside it; the close
                // request stops the read, and leaving takes another close.
                event->ignore();
                return true;
            }
            return false;
        // Returning true drops the event before its receiver sees it, so no shortcut or click
        // starts a second action inside the read.
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return true;
        // Painting and timers pass through, which keeps the window drawn during the read.
        default:
            return false;
    }
}

}  // namespace txrv::app
