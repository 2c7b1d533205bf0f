#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace txrv {

// Codes the file routines set themselves, beside the system's own.
inline constexpr int kIoFileNotFound = 2;
inline constexpr int kIoInvalidFilename = 3;
inline constexpr int kIoTooManyOpenFiles = 4;
inline constexpr int kIoAccessDenied = 5;
inline constexpr int kIoReadBeyondEnd = 100;
inline constexpr int kIoDiskFull = 101;
inline constexpr int kIoInvalidNumericInput = 106;
// A system error the codes above do not name: this plus its errno value ("I/O error
// 1005" is EIO), so it never reads as one of the codes above.
inline constexpr int kIoSystemErrorBase = 1000;

// The text a bookkeeper sees for an I/O error code ("File not found", "I/O error 7", ...).
std::string IoErrorText(int code);

// What a bookkeeper reads when a file could not be written in `folder`: a full disk (or
// quota) and a folder that may not be written (no permission, a read-only disk) are said so,
// with what to do; any other code is IoErrorText's. The one place such failures are worded,
// whether the system said them or the office did.
std::string WriteFailureText(int code, const std::filesystem::path& folder);

// Maps a POSIX errno value onto the I/O error codes above: a path through a file
// is an invalid filename, as on Windows; an errno they do not name gives
// kIoSystemErrorBase + errno.
int IoCodeFromErrno(int err);

// A failed file operation; what() is exactly IoErrorText(code()).
class IoError : public std::runtime_error {
  public:
    explicit IoError(int code);
    int code() const noexcept { return code_; }

    // An IoError for the current errno.
    static IoError FromErrno();
    // The same for a failed open of path: a missing folder on the path is an invalid
    // filename, as on Windows, and only a missing file is "File not found".
    static IoError FromErrno(const std::filesystem::path& path);

  private:
    int code_;
};

}  // namespace txrv
