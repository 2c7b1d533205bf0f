#pragma once

#include <string>
#include <string_view>

namespace txrv {

// Texts inside the program are Windows-1250 bytes; these convert at the edges
// (screen, file names on disk, the spreadsheet, command-line output).

// Windows-1250 bytes to UTF-8. Bytes the code page leaves undefined become U+FFFD.
std::string Windows1250ToUtf8(std::string_view text);

// UTF-8 to Windows-1250. Characters the code page lacks, and invalid UTF-8, become '?'.
std::string Utf8ToWindows1250(std::string_view text);

}  // namespace txrv
