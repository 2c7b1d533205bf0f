#pragma once

// What a save by the office leaves on disk. The office saves a file by writing a new one
// beside it (lu*.tmp) and renaming that over the name, which leaves the old file whole until
// the new one is; but a file with more than one name it rewrites in place, through every name
// (GiveNameAFileOfItsOwn of platform/new_file.h comes first).

#include <filesystem>
#include <set>
#include <string>

namespace txrv::office {

// The office's temporary files (our own lu*.tmp) in a folder from the start of a save on:
// those that a failed save leaves behind are removed.
class SaveLeftovers {
  public:
    explicit SaveLeftovers(std::filesystem::path folder);
    // Removes our lu*.tmp files of the folder that were not there at the start.
    void RemoveNew() const;

  private:
    std::set<std::string> TempFiles() const;

    std::filesystem::path folder_;
    std::set<std::string> before_;
};

}  // namespace txrv::office
