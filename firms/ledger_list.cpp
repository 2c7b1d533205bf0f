#include "firms/ledger_list.h"

#include "firms/combo_items.h"
#include "platform/directory_search.h"
#include "platform/link_reach.h"
#include "platform/native_path.h"

namespace txrv::firms {

std::optional<LedgerList> ListLedgers(const std::filesystem::path& firmFolder) {
    // A ledger linked to another client's file is not this firm's: said when the firm is
    // picked, before anything is preselected (a look at names only). The folder is the
    // user's to link wherever the firm's files are.
    const std::filesystem::path folder = ResolveCase(firmFolder);
    const std::vector<DirectoryEntry> entries = FindFiles(folder, "*.DFX", kAttrAny);
    if (entries.empty()) return std::nullopt;
    for (const DirectoryEntry& entry : entries) RefuseLinkOutOfFolder(folder / entry.native);
    std::vector<std::string> items;
    std::uint64_t greatest = 0;
    std::optional<std::size_t> largest;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        items.push_back(" " + entries[i].name);
        if (entries[i].size > greatest) {
            greatest = entries[i].size;
            largest = i;
        }
    }
    LedgerList list;
    for (std::size_t i : SortedOrder(items)) {
        if (largest == i) list.selected = list.files.size();
        list.files.push_back({entries[i].name, entries[i].native, entries[i].size});
        list.items.push_back(std::move(items[i]));
    }
    return list;
}

std::optional<LedgerFile> PreselectedFile(const LedgerList& ledgers) {
    if (!ledgers.selected) return std::nullopt;
    return ledgers.files.at(*ledgers.selected);
}

std::uint16_t DeriveStatementYear(std::string_view firm) {
    const std::string t = "0" + std::string(firm);
    std::string digits;
    for (char c : t) {
        if (c >= '0' && c <= '9') digits.push_back(c);
    }
    std::uint64_t value = 0;
    for (char c : digits) {
        const std::uint64_t next = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (next > 2147483647u) break;
        value = next;
    }
    auto year = static_cast<std::uint16_t>(value & 0xFFFFu);
    if (year < 2000) year = static_cast<std::uint16_t>(year + 2000);
    return year;
}

}  // namespace txrv::firms
