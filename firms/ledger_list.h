#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace txrv::firms {

// One ledger file of a firm.
struct LedgerFile {
    std::string name;              // without folder, Windows-1250: shown
    std::filesystem::path native;  // without folder, as the firm folder spells it: opened
    std::uint64_t size = 0;
};

// A firm's ledger files as the ledger combo shows them.
struct LedgerList {
    std::vector<LedgerFile> files;        // sorted as the combo sorts them
    std::vector<std::string> items;       // the combo's items: one blank and the name, sorted
    std::optional<std::size_t> selected;  // the position to select: the largest non-empty file
};

// Lists the firm folder's "*.DFX" entries (folders named so included). Of
// several files of the greatest size the first the search returns is
// preselected; empty files never are. nullopt when nothing matches. The folder is
// a path on disk, found in another letter case as ResolveCase finds it, and may itself be a
// link to anywhere. Throws LinkOutOfFolder when a symbolic link leads one of the files out
// of the folder.
std::optional<LedgerList> ListLedgers(const std::filesystem::path& firmFolder);

// The file picking the firm preselects (`selected`); nullopt when every file is empty.
std::optional<LedgerFile> PreselectedFile(const LedgerList& ledgers);

// The statement year from the firm folder's name: its digits read as a number
// (the longest leading part that fits 2147483647), low 16 bits, plus 2000 when below 2000.
std::uint16_t DeriveStatementYear(std::string_view firm);

}  // namespace txrv::firms
