#pragma once

// The folders `watch` watches and the firms among them.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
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

    // Watches the folder unless it is watched already; a firm folder that is a link is watched
    // through it, as the firm is read through it (the working directory is never a link); true when
    // it is watched from now on, false when it is watched already or is no folder any more (gone
    // before the watch came). Throws (a UTF-8 message) when it cannot be watched: a firm left
    // unwatched would never be filled, so the watch ends instead.
    bool Add(const std::filesystem::path& folder);
    void Forget(const std::filesystem::path& folder);
    // True when the folder is a watched link that was removed or leads to no folder any more:
    // it is watched no more. The watch of the place it led to never says so; a folder itself
    // gone is said by its own watch (false here).
    bool LinkGone(const std::filesystem::path& folder);
    // A ledger of the folder changed: a folder that was no firm may be one now.
    void LedgerChanged(const std::filesystem::path& folder);
    // The firm of the folder; none when the folder holds no ledger (yet). The firms are
    // listed again only when a folder may have become a firm since they were last listed,
    // and then once for every folder that waits: folders made by the thousand cost one
    // listing, not one each.
    std::optional<firms::FirmItem> Firm(const std::filesystem::path& folder);

  private:
    FolderWatch& watch_;
    FirmLister listFirms_;
    std::ostream& out_;
    // The folders watched, each with where it led when its watch was set when it is a link.
    std::map<std::filesystem::path, std::filesystem::path> watched_;
    std::map<std::filesystem::path, firms::FirmItem> firms_;
    bool listingStale_ = true;  // a folder may have become a firm since the last listing
};

// The folder the change in the working directory made or moved in, a link to one included;
// none for a file, a folder removed or moved away, or a hidden one.
std::optional<std::filesystem::path> FolderMade(const FolderChange& change);

}  // namespace txrv::cli
