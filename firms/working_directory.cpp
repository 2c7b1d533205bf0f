/*
 * Judges whether the current directory can serve as the working directory, and helps to supply it
 * with template workbooks. MissingTemplates yields the names CopyTemplates takes, and OurTemplates
 * gives a folder to copy them from. The message functions only build text, telling the user where
 * the templates are or which folder is likely the right one.
 */
#include "firms/working_directory.h"

#include <stdexcept>
#include <system_error>

#include "firms/firm_list.h"
#include "firms/statement_names.h"
#include "i18n/program_folder.h"
#include "i18n/tr.h"
#include "platform/io_error.h"
#include "platform/native_path.h"

namespace txrv::firms {

namespace fs = std::filesystem;

namespace {

const char* const kTemplates[] = {kTaxBookTemplate, kRevenueTemplate};

bool Exists(const fs::path& file) {
    std::error_code error;
    // The link itself is examined, not its target, so a dangling link counts as present. A query
    // that fails counts as absent.
    return fs::exists(fs::symlink_status(file, error));
}

}  // namespace

bool IsWorkingDirectory() {
    if (KindOfFolder(".") == FolderKind::WorkingDirectory) return true;
    // One template is enough: with one of the two missing the answer is true, with both missing it
    // is false.
    return MissingTemplates(".").size() < std::size(kTemplates);
}

std::vector<std::string> MissingTemplates(const fs::path& dir) {
    std::vector<std::string> missing;
    for (const char* name : kTemplates) {
        if (!Exists(dir / name)) missing.emplace_back(name);
    }
    return missing;
}

void CopyTemplates(const fs::path& from, const fs::path& to,
                   const std::vector<std::string>& names) {
    // A failure ends the loop by throwing; templates copied before it stay in place.
    for (const std::string& name : names) {
        // Never over anything of that name, a link included.
        std::string reason = i18n::Tr("plik o tej nazwie już tam jest");
        std::error_code error;
        if (!Exists(to / name)) {
            // Without an overwrite option copy_file also fails on an existing target, so a file
            // that appears after the test above is not replaced.
            if (fs::copy_file(from / name, to / name, error)) continue;
            reason = IoErrorText(IoCodeFromErrno(error.value()));
        }
        throw std::runtime_error(
            i18n::Tr("Nie skopiowano wzorca {1} do folderu {2}: {3}; wzorce "
                     "są w folderze {4}",
                     name, ProgramName(to), reason, ProgramName(from)));
    }
}

fs::path OurTemplates() {
    const fs::path installed = i18n::ProgramFolder() / TXRV_TEMPLATES_FROM_PROGRAM;
    std::error_code error;
    // Normalising folds any "." and ".." parts by text alone, so that messages show a plain path.
    if (fs::is_directory(installed, error)) return installed.lexically_normal();
    return TXRV_SOURCE_TEMPLATES;
}

std::string MissingTemplateCaption(const std::string& templateName) {
    const fs::path ours = OurTemplates();
    // The command that copies it, as the user's own shell writes it.
#ifdef _WIN32
    const char* copy = i18n::TrMark(
        "there is no template {1} in the working directory; copy ours into it from {2} "
        "(copy \"{3}\" .); nothing was saved");
#else
    const char* copy = i18n::TrMark(
        "there is no template {1} in the working directory; copy ours into it from {2} "
        "(cp '{3}' .); nothing was saved");
#endif
    return i18n::Tr(copy, templateName, ProgramName(ours), ProgramName(ours / templateName));
}

std::string NoFirmFoldersHere() {
    const std::string said =
        i18n::Tr("this folder holds no firm folders: run in the working directory");
    std::error_code error;
    // The full path is needed for the hint, since "." has no parent to name: in /books/Alfa it
    // gives Alfa as the firm and /books as the likely working directory. If the path cannot be
    // had, the plain message is returned.
    const fs::path here = fs::current_path(error);
    if (error || KindOfFolder(".") != FolderKind::FirmFolder) return said;
    return said + i18n::Tr(" (this is the firm folder {1}; the working directory is likely {2})",
                           ProgramName(here.filename()), ProgramName(here.parent_path()));
}

}  // namespace txrv::firms
