#include "platform/io_error.h"

#include <cerrno>

namespace txrv {

std::string IoErrorText(int code) {
    switch (code) {
        case kIoFileNotFound:
            return "File not found";
        case kIoInvalidFilename:
            return "Invalid filename";
        case kIoTooManyOpenFiles:
            return "Too many open files";
        case kIoAccessDenied:
            return "File access denied";
        case kIoReadBeyondEnd:
            return "Read beyond end of file";
        case kIoDiskFull:
            return "Disk full";
        case kIoInvalidNumericInput:
            return "Invalid numeric input";
        default:
            return "I/O error " + std::to_string(code);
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
        case EDQUOT:
            return kIoDiskFull;
        default:
            return kIoSystemErrorBase + err;
    }
}

IoError::IoError(int code) : std::runtime_error(IoErrorText(code)), code_(code) {}

IoError IoError::FromErrno() { return IoError(IoCodeFromErrno(errno)); }

IoError IoError::FromErrno(const std::filesystem::path& path) {
    const int err = errno;
    if (err == ENOENT && path.has_parent_path()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(path.parent_path(), ec)) {
            return IoError(kIoInvalidFilename);
        }
    }
    return IoError(IoCodeFromErrno(err));
}

}  // namespace txrv
