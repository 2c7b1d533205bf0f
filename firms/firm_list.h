#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace txrv::firms {

// One item of the firm combo.
struct FirmItem {
    std::string item;              // one blank and the folder's name, Windows-1250: shown
    std::filesystem::path folder;  // the folder as the working directory spells it: opened
};

// Whether the folder is a firm folder: it holds a ledger file ("*.DFX").
bool IsFirmFolder(const std::filesystem::path& folder);

// The firm combo's items: every folder of the working directory that holds a
// ledger file (IsFirmFolder) and whose name does not begin with ".", sorted as the
// combo sorts them. nullopt when the working directory lists no entry at all
// (the firm list then ends the start-up early).
std::optional<std::vector<FirmItem>> ListFirms();

}  // namespace txrv::firms
