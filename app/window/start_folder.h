#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QSettings;

namespace txrv::app {

// What the start-up asks the user; a test answers in their place.
struct StartFolderQuestions {
    // The folder the user picks to work in, the dialog opened at `startAt`; nullopt: none.
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path& startAt)>
        chooseFolder;
    // Whether to copy the templates named (missing from `dir`) into it.
    std::function<bool(const std::filesystem::path& dir, const std::vector<std::string>& missing)>
        copyTemplates;
};

// The folder dialog and the question box of the window.
StartFolderQuestions DialogQuestions();

// Our templates: installed beside the program (../share/txrv/templates), else the source
// tree's when the program runs from its build tree.
std::filesystem::path OurTemplates();

// The folder the window works in when started without one: the current directory when it
// is a working directory; else the folder remembered in `settings` while it exists; else
// the one the user picks, remembered from then on, with the templates it lacks copied from
// `templates` when the user agrees (a copy that fails shows the error box). nullopt when the
// user picks none: nothing is written anywhere then.
std::optional<std::filesystem::path> StartFolder(QSettings& settings,
                                                 const std::filesystem::path& templates,
                                                 const StartFolderQuestions& ask);

}  // namespace txrv::app
