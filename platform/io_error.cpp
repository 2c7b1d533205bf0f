/*
 * Turns system error numbers into the program's own codes, and those codes into translated text.
 * An errno passes through IoCodeFromErrno into an IoError, whose message is fixed when it is
 * constructed. WriteFailureText stands apart: it takes a code already known and adds advice for a
 * full disk or a refused folder.
 */
#include "platform/io_error.h"

#include <cerrno>

#include "i18n/tr.h"
#include "platform/native_path.h"

namespace txrv {

std::string IoErrorText(int code) {
    switch (code) {
        case kIoFileNotFound:
            return i18n::Tr("File not found");
        case kIoInvalidFilename:
            return i18n::Tr("Invalid filename");
        case kIoTooManyOpenFiles:
            return i18n::Tr("Too many open files");
        case kIoAccessDenied:
            return i18n::Tr("File access denied");
        case kIoReadBeyondEnd:
            return i18n::Tr("Read beyond end of file");
        case kIoDiskFull:
            return i18n::Tr("Disk full");
        case kIoInvalidNumericInput:
            return i18n::Tr("Invalid numeric input");
        default:
            return i18n::Tr("I/O error {1}", code);
    }
}

std::string WriteFailureText(int code, const std::filesystem::path& folder) {
    switch (code) {
        case kIoDiskFull:
            return i18n::Tr("no space left on the disk; make room on it, then run again");
        case kIoAccessDenied:
            return i18n::Tr(
                "no permission to write in the folder {1}; run where you may write, or ask for "
                "the permission",
                ProgramName(folder));
        default:
            return IoErrorText(code);
    }
}

int IoCodeFromErrno(int err) {
    switch (err) {
        case ENOENT:
            return kIoFileNotFound;
        case ENAMETOOLONG:
        case EILSEQ:
        case EINVAL:
        case ENOTDIR:
        case ELOOP:
            return kIoInvalidFilename;
        case EMFILE:
        case ENFILE:
            return kIoTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
        case ETXTBSY:
        case ENXIO:
        case ENODEV:
        case EWOULDBLOCK:
            return kIoAccessDenied;
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return kIoDiskFull;
        default:
            // The base keeps the two number ranges apart: errno 5 (EIO) becomes 1005, where a bare
            // 5 would read as access denied.
            return kIoSystemErrorBase + err;
    }
}

IoError::IoError(int code) : std::runtime_error(IoErrorText(code)), code_(code) {}

// Must run straight after the failed call, before anything else can change errno.
IoError IoError::FromErrno() { return IoError(IoCodeFromErrno(errno)); }

IoError IoError::FromErrno(const std::filesystem::path& path) {
    // Saved first, because the folder check below makes system calls that may overwrite errno.
    const int err = errno;
    // For "a/b.txt" a missing "a" gives code 3, and a missing "b.txt" inside an existing "a" gives
    // 2. A bare name has no parent to check and stays 2.
    if (err == ENOENT && path.has_parent_path()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(path.parent_path(), ec)) {
            return IoError(kIoInvalidFilename);
        }
    }
    return IoError(IoCodeFromErrno(err));
}

}  // namespace txrv
