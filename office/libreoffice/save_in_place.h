#pragma once

// What a save by the office leaves on disk. The office saves a file by writing a new one
// beside it (lu*.tmp) and renaming that over the name, which leaves the old file whole until
// the new one is; but a file with more than one name it rewrites in place, through every name.

#include <filesystem>
#include <set>
#include <string>

namespace txrv::office {

// When the file has more than one name, gives this name a file of its own: a copy (same
// bytes, mode and times) written beside it under a temporary name and renamed over it, so
// that the office's save replaces this name only and the other names keep the old file.
// A temporary left by an earlier run that was killed is removed first. Throws
// SpreadsheetError with the system's reason when the copy cannot be made.
void GiveNameAFileOfItsOwn(const std::filesystem::path& file);

// Gives a file that a save has just made the mode the user's umask gives new files: the
// office runs with umask 077 to keep its pipe private, and would make statements that others
// of the office cannot read.
void GiveNewFileTheUsersMode(const std::filesystem::path& file);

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
