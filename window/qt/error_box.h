#pragma once

#include <QString>
#include <functional>
#include <string_view>

class QWidget;

namespace txrv::window {

// Shows the application's error box for an exception's message (Windows-1250):
// stop icon, one OK button, title "Orvik-XRV", the message with the full-stop rule.
void ShowErrorBox(QWidget* parent, std::string_view message);

// Replaces the box by a function that gets its title and text, so that a test
// does not block; an empty function brings the box back.
void SetErrorBoxHook(std::function<void(const QString& title, const QString& text)> hook);

// Runs a handler; an exception ends it and shows the error box, and the window goes on.
void RunGuarded(QWidget* parent, const std::function<void()>& handler);

}  // namespace txrv::window
