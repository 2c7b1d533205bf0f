#pragma once

#include <filesystem>
#include <optional>

namespace txrv::window {

// The folder txrv.exe works in when started without one (ChooseStartFolder): remembered in
// the registry (HKEY_CURRENT_USER\Software\txrv\txrv, "workingDirectory"), asked for with
// the folder dialog of Windows, our templates taken from beside the program
// (share\txrv\templates, as the installer puts them). nullopt when the user picks none.
std::optional<std::filesystem::path> WindowsStartFolder();

}  // namespace txrv::window
