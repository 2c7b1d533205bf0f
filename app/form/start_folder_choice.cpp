/*
 * Settles the folder to work in, trying the current directory, then the remembered folder, then
 * the user's choice. Questions, storage and error display are handed in by the caller, so the
 * sequence itself holds no dialog code. Only a newly picked folder is stored and checked for
 * missing templates.
 */
#include "app/form/start_folder_choice.h"

#include <system_error>

#include "app/form/guarded_handler.h"
#include "app/working_directory.h"

namespace txrv::app {

namespace fs = std::filesystem;

namespace {

// The error_code overload makes a path that cannot be examined count as no folder instead of
// throwing.
bool IsFolder(const fs::path& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

}  // namespace

std::optional<fs::path> ChooseStartFolder(
    const RememberedFolder& remembered, const fs::path& home, const fs::path& templates,
    const StartFolderQuestions& ask,
    const std::function<void(std::string_view message)>& showError) {
    if (IsWorkingDirectory()) return fs::current_path();
    const fs::path before = remembered.read();
    if (IsFolder(before)) return before;

    const std::optional<fs::path> chosen = ask.chooseFolder(home);
    if (!chosen || !IsFolder(*chosen)) return std::nullopt;
    // Stored before the templates are offered, so declining the copy still leaves the folder
    // remembered.
    remembered.write(*chosen);
    const std::vector<std::string> missing = MissingTemplates(*chosen);
    if (!missing.empty() && ask.copyTemplates(*chosen, missing)) {
        RunGuarded([&] { CopyTemplates(templates, *chosen, missing); }, showError);
    }
    return chosen;
}

}  // namespace txrv::app
