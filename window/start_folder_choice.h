#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace txrv::window {

// What the start-up asks the user; a test answers in their place.
struct StartFolderQuestions {
    // The folder the user picks to work in, the dialog opened at `startAt`; nullopt: none.
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path& startAt)>
        chooseFolder;
    // Whether to copy the templates named (missing from `dir`) into it.
    std::function<bool(const std::filesystem::path& dir, const std::vector<std::string>& missing)>
        copyTemplates;
};

// The title of the dialog that asks for the folder to work in (Windows-1250).
std::string StartFolderDialogTitle();

// The question whether to copy the templates missing from dir (Windows-1250).
std::string CopyTemplatesQuestion(const std::filesystem::path& dir,
                                  const std::vector<std::string>& missing);

// Where the window remembers the folder it works in from one start to the next.
struct RememberedFolder {
    std::function<std::filesystem::path()> read;  // empty when none is remembered
    std::function<void(const std::filesystem::path&)> write;
};

// The folder the window works in when started without one: the current directory when it
// is a working directory; else the remembered folder while it exists; else the one the user
// picks (the dialog opened at `home`), remembered from then on, with the templates it lacks
// copied from `templates` when the user agrees (a copy that fails goes to showError).
// nullopt when the user picks none: nothing is written anywhere then.
std::optional<std::filesystem::path> ChooseStartFolder(
    const RememberedFolder& remembered, const std::filesystem::path& home,
    const std::filesystem::path& templates, const StartFolderQuestions& ask,
    const std::function<void(std::string_view message)>& showError);

}  // namespace txrv::window
