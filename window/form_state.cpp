/*
 * Holds the state the window's handlers share. ShowStatus also remembers its message while there
 * is no window, and ResetUnitGlobals empties the year and the texts but leaves F as it is.
 */
#include "window/form_state.h"

#include "window/form_view.h"
#include "window/status_text.h"

namespace txrv::app {

FormView* F = nullptr;
std::uint16_t StatementYear = 0;
std::string StatusText;
std::string EntityName;
std::string EntityNip;
std::string VersionText;

void ShowStatus(const std::string& message) {
    if (F != nullptr) F->SetCaption(StatusCaption(VersionText, message));
    StatusText = message;
}

void ResetUnitGlobals() {
    StatementYear = 0;
    StatusText.clear();
    EntityName.clear();
    EntityNip.clear();
    VersionText.clear();
}

}  // namespace txrv::app
