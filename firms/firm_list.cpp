#include "firms/firm_list.h"

#include "firms/combo_items.h"
#include "platform/directory_search.h"

namespace txrv::firms {

bool IsFirmFolder(const std::filesystem::path& folder) {
    return !FindFiles(folder, "*.DFX", kAttrAny).empty();
}

std::optional<std::vector<FirmItem>> ListFirms() {
    const std::vector<DirectoryEntry> entries = FindFiles("*.*", kAttrAny);
    if (entries.empty()) return std::nullopt;
    std::vector<std::string> texts;
    std::vector<FirmItem> firms;
    for (const DirectoryEntry& entry : entries) {
        if ((entry.attributes & kAttrDirectory) != 0 && entry.name[0] != '.' &&
            IsFirmFolder(entry.native)) {
            texts.push_back(" " + entry.name);
            firms.push_back({texts.back(), entry.native});
        }
    }
    std::vector<FirmItem> sorted;
    for (std::size_t i : SortedOrder(texts)) sorted.push_back(std::move(firms[i]));
    return sorted;
}

}  // namespace txrv::firms
