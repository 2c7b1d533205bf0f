#pragma once

// The folders `watch` watches and the firms among them.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

#include "firms/firm_list.h"
#include "platform/folder_watch.h"

namespace txrv::cli {

// The firm folders of the working directory, as firms::ListFirms gives them (none when it
// lists nothing).
using FirmLister = std::function<std::vector<firms::FirmItem>()>;

// The folders watched and the firms among them, as the working directory spells them; a
// folder made while the watch runs is watched from then on, and becomes a firm once it holds
// a ledger.
class WatchedFolders {
  public:
    // Lines for the user go to `out` (UTF-8).
    WatchedFolders(FolderWatch& watch, FirmLister listFirms, std::ostream& out);

    // Watches the folder unless it is watched already; true when it is watched from now on.
    // A folder that cannot be watched is said so, and the watch goes on.
    bool Add(const std::filesystem::path& folder);
    void Forget(const std::filesystem::path& folder);
    // The firm of the folder; none when the folder holds no ledger (yet).
    std::optional<firms::FirmItem> Firm(const std::filesystem::path& folder);

  private:
    FolderWatch& watch_;
    FirmLister listFirms_;
    std::ostream& out_;
    std::set<std::filesystem::path> watched_;
    std::map<std::filesystem::path, firms::FirmItem> firms_;
};

}  // namespace txrv::cli
