#include "cli/watched_folders.h"

#include <exception>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "cli/firm_argument.h"
#include "cli/output_text.h"
#include "i18n/tr.h"
#include "platform/native_path.h"
#include "text/windows1250.h"

namespace txrv::cli {

WatchedFolders::WatchedFolders(FolderWatch& watch, FirmLister listFirms, std::ostream& out)
    : watch_(watch), listFirms_(std::move(listFirms)), out_(out) {}

namespace {

// Where a folder that is a link leads; empty for a folder itself (or a link leading nowhere).
std::filesystem::path LinkTarget(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::is_symlink(folder, error)) return {};
    return std::filesystem::canonical(folder, error);
}

}  // namespace

bool WatchedFolders::Add(const std::filesystem::path& folder) {
    // Looked at before the watch is set: a link changed in between is seen at its next change.
    const std::filesystem::path leadsTo = LinkTarget(folder);
    if (const auto known = watched_.find(folder); known != watched_.end()) {
        if (known->second == leadsTo) return false;
        // A link made again that leads elsewhere now: watched there instead.
        watch_.Remove(folder);
        Forget(folder);
    }
    try {
        watch_.Add(folder, Links::kFollow);
    } catch (const std::exception& e) {
        std::error_code error;
        // Removed or replaced between its making and its watch, or a link that leads to no
        // folder (any more): no firm is missed.
        if (std::filesystem::status(folder, error).type() !=
            std::filesystem::file_type::directory) {
            out_ << i18n::TrUtf8("Nie mogę obserwować folderu {1}: {2}",
                                 TerminalUtf8(FolderText(folder)), TerminalText(e.what()))
                 << std::endl;
            return false;
        }
        throw std::runtime_error(i18n::TrUtf8(
            "Nie mogę obserwować folderu {1}: {2}. Obserwacja kończy się, żeby żadna firma nie "
            "została pominięta; usuń przyczynę i uruchom ją ponownie",
            FolderText(folder), Windows1250ToUtf8(e.what())));
    }
    watched_.emplace(folder, leadsTo);
    LedgerChanged(folder);  // a folder made with its ledger in it
    return true;
}

void WatchedFolders::Forget(const std::filesystem::path& folder) {
    watched_.erase(folder);
    firms_.erase(folder);
}

bool WatchedFolders::LinkGone(const std::filesystem::path& folder) {
    const auto known = watched_.find(folder);
    if (known == watched_.end() || known->second.empty()) return false;
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return false;
    watch_.Remove(folder);
    Forget(folder);
    return true;
}

void WatchedFolders::LedgerChanged(const std::filesystem::path& folder) {
    if (!firms_.contains(folder)) listingStale_ = true;
}

std::optional<firms::FirmItem> WatchedFolders::Firm(const std::filesystem::path& folder) {
    if (!firms_.contains(folder) && listingStale_) {
        listingStale_ = false;
        for (firms::FirmItem& firm : listFirms_()) firms_.emplace(firm.folder, std::move(firm));
    }
    const auto firm = firms_.find(folder);
    if (firm == firms_.end()) return std::nullopt;
    return firm->second;
}

std::optional<std::filesystem::path> FolderMade(const FolderChange& change) {
    // A link reports as no folder: where it leads decides.
    if (change.name.empty() || change.name[0] == '.') return std::nullopt;
    const std::filesystem::path folder = PathFromUtf8(change.name);
    std::error_code error;
    if (!std::filesystem::is_directory(change.folder / folder, error)) return std::nullopt;
    return folder;
}

}  // namespace txrv::cli
