#pragma once

#include <windows.h>

#include <string_view>

namespace txrv::window {

// Shows the application's error box for an exception's message (Windows-1250): stop icon,
// one OK button, title kApplicationTitle, the text ErrorBoxMessage gives. owner may be null.
void ShowErrorBox(HWND owner, std::string_view message);

// Asks a question (Windows-1250) in the application's box with Yes and No; true for Yes.
bool AskYesNo(HWND owner, std::string_view question);

}  // namespace txrv::window
