#pragma once

// How the system spells a name on disk: the part of native_path that differs between systems.

#include <filesystem>
#include <optional>
#include <string>

namespace txrv {

// The name as the program holds it (Windows-1250), when the code page holds it whole.
std::optional<std::string> WholeProgramName(const std::filesystem::path& name);

}  // namespace txrv
