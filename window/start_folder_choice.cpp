#include "window/start_folder_choice.h"

#include <system_error>

#include "firms/working_directory.h"
#include "i18n/tr.h"
#include "platform/native_path.h"
#include "window/guarded_handler.h"

namespace txrv::window {

namespace fs = std::filesystem;

namespace {

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

}  // namespace

std::string StartFolderDialogTitle() {
    return i18n::Tr("Wybierz folder roboczy: z folderami firm i wzorcami zestawień");
}

std::string CopyTemplatesQuestion(const fs::path& dir, const std::vector<std::string>& missing) {
    std::string names;
    for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
    return i18n::Tr(
        "W folderze {1} nie ma wzorców zestawień ({2}).\nSkopiować do "
        "niego wzorce programu?",
        ProgramName(dir), names);
}

std::optional<fs::path> ChooseStartFolder(
    const RememberedFolder& remembered, const fs::path& home, const fs::path& templates,
    const StartFolderQuestions& ask,
    const std::function<void(std::string_view message)>& showError) {
    if (firms::IsWorkingDirectory()) return fs::current_path();
    const fs::path before = remembered.read();
    if (IsFolder(before)) return before;

    const std::optional<fs::path> chosen = ask.chooseFolder(home);
    if (!chosen || !IsFolder(*chosen)) return std::nullopt;
    remembered.write(*chosen);
    const std::vector<std::string> missing = firms::MissingTemplates(*chosen);
    if (!missing.empty() && ask.copyTemplates(*chosen, missing)) {
        RunGuarded([&] { firms::CopyTemplates(templates, *chosen, missing); }, showError);
    }
    return chosen;
}

}  // namespace txrv::window
