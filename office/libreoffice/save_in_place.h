#pragma once

// What a save by the office leaves on disk. The office saves a file by writing a new one
// beside it (lu*.tmp) and renaming that over the name, which leaves the old file whole until
// the new one is; but a file with more than one name it rewrites in place, through every name
// (GiveNameAFileOfItsOwn of platform/new_file.h comes first).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace txrv::office {

// The office's temporary files (our own lu*.tmp) in a folder from the start of a save on,
// and the lock file of the document saved: those that a failed save leaves behind are
// removed (a disk that fills up leaves an empty lock file).
class SaveLeftovers {
  public:
    explicit SaveLeftovers(std::filesystem::path folder, std::filesystem::path lockFile = {});
    // Removes our lu*.tmp files of the folder, and our lock file, that were not there at the
    // start.
    void RemoveNew() const;

  private:
    std::set<std::string> TempFiles() const;

    std::filesystem::path folder_;
    std::set<std::string> before_;
    std::filesystem::path lockFile_;
    bool lockBefore_ = false;
};

// Why the office's save of a document at fullPath failed, as a bookkeeper reads it
// (WriteFailureText), when it is a full disk or a place that may not be written: asked of the
// disk first (a probe of `bytes` bytes, about what the save writes), since the office's own
// code says so only now and then; when the probe goes through, a full disk of the office's
// code (IoCodeOfOfficeError) still counts. nullopt when neither tells: the office's own
// words stand.
std::optional<std::string> SaveWriteFailure(const std::filesystem::path& fullPath,
                                            std::uintmax_t bytes, std::int32_t errorCode);

// The I/O error code (platform/io_error.h) of the office's error code of a failed save (the
// ErrCode of an ErrorCodeIOException): a full disk (class Space) is kIoDiskFull, a place
// that may not be written (class Access) kIoAccessDenied; nullopt for any other.
std::optional<int> IoCodeOfOfficeError(std::int32_t errorCode);

}  // namespace txrv::office
