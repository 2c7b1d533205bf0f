#pragma once

#include <string>
#include <string_view>

namespace txrv::app {

// A Windows-1250 text as the window shows it (UTF-16).
std::wstring ToWide(std::string_view windows1250);

// A text from the window as the program holds it (Windows-1250; '?' for characters the
// code page lacks).
std::string FromWide(std::wstring_view text);

}  // namespace txrv::app
