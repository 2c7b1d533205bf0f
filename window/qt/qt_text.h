#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace txrv::window {

// A Windows-1250 text as the screen shows it.
QString ToQString(std::string_view windows1250);

// A text from the screen as the program holds it (Windows-1250; '?' for
// characters the code page lacks).
std::string FromQString(const QString& text);

}  // namespace txrv::window
