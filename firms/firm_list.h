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

// What a folder is to the program, by what it holds.
enum class FolderKind {
    WorkingDirectory,  // it holds a firm folder, as ListFirms finds them
    FirmFolder,        // it holds no firm folder but ledger files ("*.DFX") itself
    NoFirms,           // neither
};

// What `dir` (a path on disk) is: the one rule for "is this a working directory, or a firm
// folder taken for one".
FolderKind KindOfFolder(const std::filesystem::path& dir);

}  // namespace txrv::firms
