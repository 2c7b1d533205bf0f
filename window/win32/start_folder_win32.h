#pragma once

#include <filesystem>
#include <optional>

#include "window/start_folder_choice.h"

namespace txrv::window {

// How txrv.exe's user chooses its folder: remembered in the registry
// (HKEY_CURRENT_USER\Software\txrv\txrv, "workingDirectory"), asked for with the folder dialog
// of Windows opened near the folder worked in before (else at Documents), our templates
// taken from beside the program (share\txrv\templates, as the installer puts them).
FolderChoice WindowsFolderChoice();

// The folder txrv.exe works in when started without one: ChooseStartFolder over
// WindowsFolderChoice. nullopt when the user picks none.
std::optional<std::filesystem::path> WindowsStartFolder();

}  // namespace txrv::window
