#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "firms/firm_list.h"

namespace txrv::window {

// What the start-up asks the user; a test answers in their place.
struct StartFolderQuestions {
    // The folder the user picks to work in, the dialog opened at `startAt`; nullopt: none.
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path& startAt)>
        chooseFolder;
    // Whether to copy the templates named (missing from `dir`) into it.
    std::function<bool(const std::filesystem::path& dir, const std::vector<std::string>& missing)>
        copyTemplates;
    // Whether the user answers Yes to the question (Windows-1250; the other answer is No).
    std::function<bool(const std::string& question)> confirm;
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

// How the user chooses the folder the window works in: where the choice is remembered, where
// the first start's dialog opens, our templates (offered to a folder without them), the
// questions.
struct FolderChoice {
    RememberedFolder remembered;
    std::filesystem::path home;
    std::filesystem::path templates;
    StartFolderQuestions ask;
};

// The folder the window works in when started without one: the current directory when it
// is a working directory; else the remembered folder while it exists; else the one the user
// picks (the dialog opened at `home`), adopted as AdoptFolder does. nullopt when the user picks
// none: nothing is written anywhere then.
std::optional<std::filesystem::path> ChooseStartFolder(
    const FolderChoice& choice, const std::function<void(std::string_view message)>& showError);

// Makes `folder` the one the window works in from the next start on: remembered, and the
// templates it lacks copied into it from ours when the user agrees (a copy that fails goes to
// showError); a firm folder is offered none.
void AdoptFolder(const std::filesystem::path& folder, const FolderChoice& choice,
                 const std::function<void(std::string_view message)>& showError);

// What the window says of a folder it works in that holds no firm folder (`kind` tells what it
// is): what it is, and what a working directory holds (Windows-1250).
std::string NoFirmsMessage(firms::FolderKind kind, const std::filesystem::path& dir);

// The folder to work in instead of `dir`, which holds no firm folder, as the user wants it:
// for a firm folder its parent, else another folder the user picks (the dialog opened at dir),
// each asked first after NoFirmsMessage. nullopt when the user wants none.
std::optional<std::filesystem::path> OfferAnotherFolder(firms::FolderKind kind,
                                                        const std::filesystem::path& dir,
                                                        const StartFolderQuestions& ask);

}  // namespace txrv::window
