/*
 * Passes messages to a modal message box or, when one is set, to a hook; the guarded runner here
 * adds only the box to the general one.
 */
#include "window/qt/error_box.h"

#include <QMessageBox>

#include "window/guarded_handler.h"
#include "window/qt/qt_text.h"
#include "window/status_text.h"

namespace txrv::window {
namespace {

// A function-local static is built on first use, so a hook can be set at any point of start-up,
// even from another static's constructor.
std::function<void(const QString&, const QString&)>& Hook() {
    static std::function<void(const QString&, const QString&)> hook;
    return hook;
}

}  // namespace

void ShowErrorBox(QWidget* parent, std::string_view message) {
    const QString title = QString::fromLatin1(kApplicationTitle);
    const QString text = ToQString(ErrorBoxMessage(message));
    if (Hook()) {
        Hook()(title, text);
        return;
    }
    QMessageBox::critical(parent, title, text, QMessageBox::Ok);
}

void SetErrorBoxHook(std::function<void(const QString& title, const QString& text)> hook) {
    Hook() = std::move(hook);
}

void RunGuarded(QWidget* parent, const std::function<void()>& handler) {
    RunGuarded(handler, [parent](std::string_view message) { ShowErrorBox(parent, message); });
}

}  // namespace txrv::window
