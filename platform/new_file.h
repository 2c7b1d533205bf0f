#pragma once

// The one way this program writes a file: never again by name. What it writes goes first into
// a private folder of its own made beside the file, under a name nobody can foresee; once
// whole, it is renamed over the file's name. A name that is a link is never followed, and
// only what we made is renamed.

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace txrv {

// How the names of our own temporary folders begin; such a name is never a user's file.
inline constexpr std::string_view kOurTemporaryPrefix = ".~txrv";

// A new folder beside `target` (in target's folder) that only we may enter: made with an
// unpredictable name that did not exist (mode 0700 where the system has modes), removed with
// everything in it when this is destroyed. Throws IoError when it cannot be made.
class PrivateFolderBeside {
  public:
    explicit PrivateFolderBeside(const std::filesystem::path& target);
    ~PrivateFolderBeside();
    PrivateFolderBeside(const PrivateFolderBeside&) = delete;
    PrivateFolderBeside& operator=(const PrivateFolderBeside&) = delete;

    const std::filesystem::path& Path() const { return folder_; }
    // Renames the folder's entry `name` over target (a link at target is replaced, never
    // followed). Throws IoError.
    void MoveOver(const std::filesystem::path& name) const;

  private:
    std::filesystem::path target_;
    std::filesystem::path folder_;
};

// A whole new file for `target`: written into a PrivateFolderBeside, created there
// exclusively and held by its descriptor, with the mode of the ordinary file at target, else
// the mode the user's umask gives new files (set on the descriptor); Commit renames it over
// target. Not committed, it is removed. Every failure throws IoError.
class NewFile {
  public:
    explicit NewFile(const std::filesystem::path& target);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    void Write(std::string_view bytes);
    // Copies the rest of the open ordinary file fd (a descriptor of ordinary_file.h) and
    // takes its mode and times.
    void CopyOf(int fd);
    // Writes the file out to the disk, closes it and renames it over target.
    void Commit();

  private:
    PrivateFolderBeside folder_;
    std::intptr_t handle_;  // the system's descriptor or handle
    bool open_ = false;
};

// Whether a file of `bytes` bytes could be written for `target` now, asked of the disk itself
// (a probe written as a NewFile and dropped): what permissions seem to allow tells nothing
// for root or on a read-only disk. Throws IoError (kIoDiskFull, kIoAccessDenied, ...).
void ProbeWrite(const std::filesystem::path& target, std::uintmax_t bytes);

// When the ordinary file at `file` has more than one name (hard links), gives this name a file
// of its own: a copy (same bytes, mode and times) made as a NewFile and renamed over it, so
// that a save by name replaces this name only and the other names keep the old file. Does
// nothing to a single name, a link or anything but an ordinary file. Throws IoError.
void GiveNameAFileOfItsOwn(const std::filesystem::path& file);

// Gives a file we have just made at `file` the mode the user's umask gives new files (the
// office runs with write for group and others taken out of the umask, so that no one else can
// reach its pipe). The file is opened without following a link, and its
// mode changed through that descriptor only when it is an ordinary file of ours with one name;
// false when it is not, or where the system has no modes to give.
bool GiveOurFileTheUsersMode(const std::filesystem::path& file);

}  // namespace txrv
