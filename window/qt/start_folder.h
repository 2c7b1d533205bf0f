#pragma once

#include <filesystem>
#include <optional>

#include "window/start_folder_choice.h"

class QSettings;

namespace txrv::window {

// The folder dialog and the question box of the window.
StartFolderQuestions DialogQuestions();

// How the window's user chooses its folder: remembered in `settings` (which must outlive the
// choice), the dialog opened at the home folder, our `templates` offered, `ask` asking.
FolderChoice SettingsFolderChoice(QSettings& settings, const std::filesystem::path& templates,
                                  const StartFolderQuestions& ask);

// The folder the window works in when started without one: the current directory when it
// is a working directory; else the folder remembered in `settings` while it exists; else
// the one the user picks, remembered from then on, with the templates it lacks copied from
// `templates` when the user agrees (a copy that fails shows the error box). nullopt when the
// user picks none: nothing is written anywhere then.
std::optional<std::filesystem::path> StartFolder(QSettings& settings,
                                                 const std::filesystem::path& templates,
                                                 const StartFolderQuestions& ask);

}  // namespace txrv::window
