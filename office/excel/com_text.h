#pragma once

// Texts across the automation edge: the program's Windows-1250 bytes and the component's wide
// strings, converted with code page 1250 itself, whatever the system's ANSI code page is.

#include <string>
#include <string_view>

namespace txrv::sheet::excel {

std::wstring WideFromProgram(std::string_view text);
std::string ProgramFromWide(std::wstring_view text);

}  // namespace txrv::sheet::excel
