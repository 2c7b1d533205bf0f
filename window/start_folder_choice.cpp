/*
 * Decides which folder the window works in, with the dialogs, the memory and the error box passed
 * in as functions. ChooseStartFolder tries the current directory, then the remembered folder, then
 * the user's pick, which goes through AdoptFolder. OfferAnotherFolder serves a folder without
 * firms and only returns the answer; it remembers nothing itself.
 */
#include "window/start_folder_choice.h"

#include <system_error>

#include "firms/statement_names.h"
#include "firms/working_directory.h"
#include "i18n/tr.h"
#include "platform/native_path.h"
#include "window/guarded_handler.h"

namespace txrv::window {

namespace fs = std::filesystem;

namespace {

bool IsFolder(const fs::path& path) {
    // The error_code overload makes a path that cannot be examined count as no folder instead of
    // throwing.
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

// The folder that holds dir; nullopt at the root.
std::optional<fs::path> ParentOf(const fs::path& dir) {
    fs::path whole = fs::absolute(dir).lexically_normal();
    if (!whole.has_filename()) whole = whole.parent_path();  // "/firm/" and "/firm/."
    const fs::path parent = whole.parent_path();
    // The parent of "/" is "/" itself, so equality marks the root.
    if (parent.empty() || parent == whole) return std::nullopt;
    return parent;
}

}  // namespace

std::string StartFolderDialogTitle() {
    return i18n::Tr("Wybierz folder roboczy: z folderami firm i wzorcami zestawień");
}

std::string CopyTemplatesQuestion(const fs::path& dir, const std::vector<std::string>& missing) {
    std::string names;
    // Two names "a" and "b" give "a, b": the separator goes before each name but the first.
    for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
    return i18n::Tr(
        "W folderze {1} nie ma wzorców zestawień ({2}).\nSkopiować do "
        "niego wzorce programu?",
        ProgramName(dir), names);
}

std::optional<fs::path> ChooseStartFolder(
    const FolderChoice& choice, const std::function<void(std::string_view message)>& showError) {
    if (firms::IsWorkingDirectory()) return fs::current_path();
    const fs::path before = choice.remembered.read();
    if (IsFolder(before)) return before;

    const std::optional<fs::path> chosen = choice.ask.chooseFolder(choice.home);
    // Checked before AdoptFolder, so a cancelled dialog or a folder that is gone leaves the
    // remembered one as it was.
    if (!chosen || !IsFolder(*chosen)) return std::nullopt;
    AdoptFolder(*chosen, choice, showError);
    return chosen;
}

void AdoptFolder(const fs::path& folder, const FolderChoice& choice,
                 const std::function<void(std::string_view message)>& showError) {
    // Remembered before the templates are offered: neither a No nor a failed copy undoes the
    // choice.
    choice.remembered.write(folder);
    // Templates in a firm folder would only make it look like a working directory.
    if (firms::KindOfFolder(folder) == firms::FolderKind::FirmFolder) return;
    const std::vector<std::string> missing = firms::MissingTemplates(folder);
    if (!missing.empty() && choice.ask.copyTemplates(folder, missing)) {
        RunGuarded([&] { firms::CopyTemplates(choice.templates, folder, missing); }, showError);
    }
}

std::string NoFirmsMessage(firms::FolderKind kind, const fs::path& dir) {
    // A firm folder at the root has no parent to suggest and gets the general message below.
    if (const std::optional<fs::path> parent = ParentOf(dir);
        kind == firms::FolderKind::FirmFolder && parent) {
        return i18n::Tr(
            "{1} is a firm folder (it holds ledger files, *.DFX), not a working directory: the "
            "working directory is the folder that holds the firm folders, here {2}",
            ProgramName(dir), ProgramName(*parent));
    }
    return i18n::Tr(
        "There is no firm folder in {1}. A working directory holds the firm folders (each with "
        "its ledger files, *.DFX, and Podmiot1.TXT) and the templates {2} and {3}",
        ProgramName(dir), firms::kTaxBookTemplate, firms::kRevenueTemplate);
}

std::optional<fs::path> OfferAnotherFolder(firms::FolderKind kind, const fs::path& dir,
                                           const StartFolderQuestions& ask) {
    // The message ends without a full stop; it is added here, and the question follows on a new
    // line.
    const std::string said = NoFirmsMessage(kind, dir) + ".\n";
    // The same test as in NoFirmsMessage, so the folder offered is the one the message names.
    if (const std::optional<fs::path> parent = ParentOf(dir);
        kind == firms::FolderKind::FirmFolder && parent) {
        if (!ask.confirm(said + i18n::Tr("Work in {1}?", ProgramName(*parent)))) {
            return std::nullopt;
        }
        return parent;
    }
    if (!ask.confirm(said + i18n::Tr("Choose another folder to work in?"))) return std::nullopt;
    const std::optional<fs::path> chosen = ask.chooseFolder(dir);
    if (!chosen || !IsFolder(*chosen)) return std::nullopt;
    return chosen;
}

}  // namespace txrv::window
