/*
 * Lists a firm's ledger files as combo items with the largest one preselected, and derives the
 * statement year from the digits in the firm's name.
 */
#include "app/ledger_list.h"

#include <algorithm>

#include "app/combo_items.h"
#include "platform/directory_search.h"
#include "platform/letter_case.h"

namespace txrv::app {

std::optional<LedgerList> ListLedgers(std::string_view firm) {
    const std::vector<DirectoryEntry> entries = FindFiles(std::string(firm) + "\\*.DFX", kAttrAny);
    if (entries.empty()) return std::nullopt;
    LedgerList list;
    std::uint64_t greatest = 0;
    for (const DirectoryEntry& entry : entries) {
        list.files.push_back({entry.name, entry.size});
        // Strictly greater, so among files of equal size the first one found stays selected; when
        // all are empty, nothing is assigned.
        if (entry.size > greatest) {
            greatest = entry.size;
            list.selected = " " + entry.name;
        }
    }
    std::stable_sort(list.files.begin(), list.files.end(), [](const auto& a, const auto& b) {
        return CompareIgnoringCase(" " + a.name, " " + b.name) < 0;
    });
    // Built after the sort, so an item and its file share the same position.
    for (const LedgerFile& file : list.files) list.items.push_back(" " + file.name);
    return list;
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
        // Stops before the value would pass the signed 32-bit maximum and ignores the remaining
        // digits: "99999999999" ends as 999999999.
        if (next > 2147483647u) break;
        value = next;
    }
    // Only the low 16 bits count. "WELDAN20" gives 20 and so 2020, "INNY2010" stays 2010, and a
    // name without digits gives 2000.
    auto year = static_cast<std::uint16_t>(value & 0xFFFFu);
    if (year < 2000) year = static_cast<std::uint16_t>(year + 2000);
    return year;
}

}  // namespace txrv::app
