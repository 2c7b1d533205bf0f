#pragma once

// What the system tells of one entry beyond its type: the part of the file-entry checks
// that differs between systems.

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace txrv {

// True when the last part of the path names one of the system's devices in every folder.
// On Windows: NUL, CON, PRN, AUX, COM1-COM9, LPT1-LPT9, CONIN$, CONOUT$ in any letter case,
// with or without an extension. Elsewhere devices are files of their own type: never.
bool IsDeviceName(const std::filesystem::path& path);

// How many names the file has in the file system (hard links).
std::uintmax_t HardLinkCount(const std::filesystem::path& file, std::error_code& error);

}  // namespace txrv
