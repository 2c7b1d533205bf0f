#pragma once

#include <cstdint>
#include <string>

namespace txrv::app {

class FormView;

// The state the window's handlers share, one each per process. Texts are Windows-1250.
extern FormView* F;                  // the main window, while it exists
extern std::uint16_t StatementYear;  // from the firm folder's name
extern std::string StatusText;       // the last message shown in the caption
extern std::string EntityName;       // the firm's name
extern std::string EntityNip;        // the firm's tax number
extern std::string VersionText;      // such as "2.2"

// Shows the message in the window caption after the version and remembers it in StatusText.
void ShowStatus(const std::string& message);

// Empties the shared state again, as at the start of the process.
void ResetUnitGlobals();

}  // namespace txrv::app
