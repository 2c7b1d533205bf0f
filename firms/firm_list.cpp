/*
 * Recognises firm folders by searching each candidate for ledger files. ListFirms, which builds
 * the combo's items, and KindOfFolder, which classifies a directory, share one test for an entry,
 * so they agree on what counts as a firm.
 */
#include "firms/firm_list.h"

#include <algorithm>

#include "firms/combo_items.h"
#include "platform/directory_search.h"

namespace txrv::firms {

bool IsFirmFolder(const std::filesystem::path& folder) {
    return !FindFiles(folder, "*.DFX", kAttrAny).empty();
}

namespace {

// An entry of `dir` (the working directory when empty) that is a firm folder.
bool IsFirmFolderEntry(const std::filesystem::path& dir, const DirectoryEntry& entry) {
    // The attribute and the name are tested first, so that a search is spent only on a plausible
    // folder; the dot test also drops "." and "..".
    return (entry.attributes & kAttrDirectory) != 0 && entry.name[0] != '.' &&
           IsFirmFolder(dir / entry.native);
}

}  // namespace

std::optional<std::vector<FirmItem>> ListFirms() {
    const std::vector<DirectoryEntry> entries = FindFiles("*.*", kAttrAny);
    if (entries.empty()) return std::nullopt;
    std::vector<std::string> texts;
    std::vector<FirmItem> firms;
    for (const DirectoryEntry& entry : entries) {
        if (IsFirmFolderEntry({}, entry)) {
            texts.push_back(" " + entry.name);
            firms.push_back({texts.back(), entry.native});
        }
    }
    std::vector<FirmItem> sorted;
    // The two vectors grew in step, so a position sorted in texts picks its partner in firms.
    for (std::size_t i : SortedOrder(texts)) sorted.push_back(std::move(firms[i]));
    return sorted;
}

FolderKind KindOfFolder(const std::filesystem::path& dir) {
    const std::vector<DirectoryEntry> entries = FindFiles(dir, "*.*", kAttrAny);
    if (std::any_of(entries.begin(), entries.end(),
                    [&](const DirectoryEntry& entry) { return IsFirmFolderEntry(dir, entry); })) {
        // Tested before the folder's own ledgers: a directory holding both is a working directory.
        return FolderKind::WorkingDirectory;
    }
    return IsFirmFolder(dir) ? FolderKind::FirmFolder : FolderKind::NoFirms;
}

}  // namespace txrv::firms
