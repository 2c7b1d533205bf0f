#pragma once

// Changes to the files of folders, as the system reports them (inotify).

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ordinary_file.h"

namespace txrv {

// One change the system reported: a file of a watched folder was written, made, moved or
// removed. An empty name means any file of the folder: the system lost track of the changes.
struct FolderChange {
    std::filesystem::path folder;  // as it was added
    std::string name;              // the file's name in the folder, as on disk
    bool isFolder = false;         // the name is a folder's
    // The watched folder itself was removed or moved away; it is watched no more.
    bool folderGone = false;
};

class FolderWatch {
  public:
    virtual ~FolderWatch() = default;
    // Watches the files of the folder (not of its subfolders). A folder that is a link is
    // watched through it with Links::kFollow (where it leads when added), refused with
    // Links::kRefuse. Throws IoError when the folder cannot be watched.
    virtual void Add(const std::filesystem::path& folder, Links links) = 0;
    // Watches the folder no more (nothing when it is not watched): a link that may lead
    // elsewhere now is let go before it is added again.
    virtual void Remove(const std::filesystem::path& folder) = 0;
    // Waits at most the timeout for changes and gives those reported so far; none when the
    // time ran out or a signal came.
    virtual std::vector<FolderChange> Wait(std::chrono::milliseconds timeout) = 0;
};

// The watch of this system. Throws IoError when it cannot be made.
std::unique_ptr<FolderWatch> MakeFolderWatch();

}  // namespace txrv
