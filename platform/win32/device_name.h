#pragma once

#include <filesystem>

namespace txrv {

// True when the last part of the path names one of the system's devices (NUL, CON, PRN, AUX,
// COM1-COM9, LPT1-LPT9, CONIN$, CONOUT$) in any letter case, with or without an extension:
// such a name opens the device in every folder.
bool IsDeviceName(const std::filesystem::path& path);

}  // namespace txrv
