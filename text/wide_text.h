#pragma once

#include <string>
#include <string_view>

namespace txrv {

// Windows-1250 bytes and the system's wide (UTF-16) texts: window controls, names on disk,
// the spreadsheet's automation. Code page 1250 itself, whatever the system's own is.
// Windows only.

// Windows-1250 bytes as a wide text.
std::wstring Windows1250ToWide(std::string_view text);

// A wide text as Windows-1250 bytes. Characters the code page lacks become '?', never a
// look-alike of the code page; whole (when given) tells whether none did.
std::string WideToWindows1250(std::wstring_view text, bool* whole = nullptr);

}  // namespace txrv
