#include "firms/working_directory.h"

#include <stdexcept>
#include <system_error>

#include "firms/firm_list.h"
#include "firms/statement_names.h"
#include "i18n/tr.h"
#include "platform/io_error.h"
#include "platform/native_path.h"

namespace txrv::firms {

namespace fs = std::filesystem;

namespace {

const char* const kTemplates[] = {kTaxBookTemplate, kRevenueTemplate};

bool Exists(const fs::path& file) {
    std::error_code error;
    return fs::exists(fs::symlink_status(file, error));
}

}  // namespace

bool IsWorkingDirectory() {
    if (KindOfFolder(".") == FolderKind::WorkingDirectory) return true;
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
    for (const std::string& name : names) {
        // Never over anything of that name, a link included.
        std::string reason = i18n::Tr("plik o tej nazwie już tam jest");
        std::error_code error;
        if (!Exists(to / name)) {
            if (fs::copy_file(from / name, to / name, error)) continue;
            reason = IoErrorText(IoCodeFromErrno(error.value()));
        }
        throw std::runtime_error(
            i18n::Tr("Nie skopiowano wzorca {1} do folderu {2}: {3}; wzorce "
                     "są w folderze {4}",
                     name, ProgramName(to), reason, ProgramName(from)));
    }
}

}  // namespace txrv::firms
