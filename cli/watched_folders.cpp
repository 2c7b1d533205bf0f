#include "cli/watched_folders.h"

#include <exception>
#include <utility>

#include "cli/firm_argument.h"
#include "cli/output_text.h"
#include "i18n/tr.h"

namespace txrv::cli {

WatchedFolders::WatchedFolders(FolderWatch& watch, FirmLister listFirms, std::ostream& out)
    : watch_(watch), listFirms_(std::move(listFirms)), out_(out) {}

bool WatchedFolders::Add(const std::filesystem::path& folder) {
    if (watched_.contains(folder)) return false;
    try {
        watch_.Add(folder);
    } catch (const std::exception& e) {
        out_ << i18n::TrUtf8("Nie mogę obserwować folderu {1}: {2}",
                             TerminalUtf8(FolderText(folder)), TerminalText(e.what()))
             << std::endl;
        return false;
    }
    watched_.insert(folder);
    return true;
}

void WatchedFolders::Forget(const std::filesystem::path& folder) {
    watched_.erase(folder);
    firms_.erase(folder);
}

std::optional<firms::FirmItem> WatchedFolders::Firm(const std::filesystem::path& folder) {
    if (!firms_.contains(folder)) {
        for (firms::FirmItem& firm : listFirms_()) firms_.emplace(firm.folder, std::move(firm));
    }
    const auto firm = firms_.find(folder);
    if (firm == firms_.end()) return std::nullopt;
    return firm->second;
}

}  // namespace txrv::cli
