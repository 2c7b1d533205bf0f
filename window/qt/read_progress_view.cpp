/*
 * Lets the user stop a ledger read from the Qt window. The base class asks for the waiting events
 * through HandleEvents, which puts this object in front of the whole application as an event
 * filter while they are handled. The filter turns Esc, The End and the close box into stopAsked_,
 * which stays set for the life of the object.
 */
#include "window/qt/read_progress_view.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <utility>

#include "window/qt/qt_text.h"

namespace txrv::window {

ReadProgressView::ReadProgressView(QWidget& window, QAbstractButton& theEnd,
                                   std::string versionText, ProgressPacer pacer)
    : ReadProgressCaption(
          {[&window] { return FromQString(window.windowTitle()); },
           [&window](const std::string& caption) { window.setWindowTitle(ToQString(caption)); },
           [this] { return HandleEvents(); }},
          std::move(versionText), pacer),
      window_(window),
      theEnd_(theEnd) {}

bool ReadProgressView::HandleEvents() {
    // Only while the events are handled here: the window's own handling comes back after.
    QCoreApplication::instance()->installEventFilter(this);
    // Nested handling inside the read: without the filter a click on a button could start another
    // handler before this one has ended.
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(this);
    return stopAsked_;
}

bool ReadProgressView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) stopAsked_ = true;
            return true;
        case QEvent::MouseButtonRelease:
            // Presses are swallowed, so the button itself never clicks; the release alone counts,
            // and only inside its rectangle, in its own coordinates.
            if (watched == &theEnd_ &&
                theEnd_.rect().contains(static_cast<QMouseEvent*>(event)->pos())) {
                stopAsked_ = true;
            }
            return true;
        case QEvent::Close:
            if (watched == &window_) {
                stopAsked_ = true;
                // Ignored and swallowed, so the window stays open while the read unwinds.
                event->ignore();
                return true;
            }
            return false;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
    }
}

}  // namespace txrv::window
