#include "window/win32/error_box.h"

#include "text/wide_text.h"
#include "window/status_text.h"

namespace txrv::window {
namespace {

// The application's message box: its title, the given text, icon and buttons.
int ApplicationBox(HWND owner, std::string_view text, UINT kind) {
    return MessageBoxW(owner, Windows1250ToWide(text).c_str(),
                       Windows1250ToWide(kApplicationTitle).c_str(), kind);
}

}  // namespace

void ShowErrorBox(HWND owner, std::string_view message) {
    ApplicationBox(owner, ErrorBoxMessage(message), MB_OK | MB_ICONSTOP);
}

bool AskYesNo(HWND owner, std::string_view question) {
    return ApplicationBox(owner, question, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}  // namespace txrv::window
