/*
 * Sorts the Win32 error numbers of failed calls into a smaller set of I/O codes, so that several
 * causes share one code. The overload without an argument reads the calling thread's last error
 * itself.
 */
#include "platform/win32/last_error.h"

#include "platform/io_error.h"

namespace txrv {

int IoCodeFromLastError(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
            return kIoFileNotFound;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_DIRECTORY:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_CANT_RESOLVE_FILENAME:
            return kIoInvalidFilename;
        case ERROR_TOO_MANY_OPEN_FILES:
            return kIoTooManyOpenFiles;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
        case ERROR_PRIVILEGE_NOT_HELD:
            return kIoAccessDenied;
        case ERROR_HANDLE_DISK_FULL:
        case ERROR_DISK_FULL:
            return kIoDiskFull;
        case ERROR_HANDLE_EOF:
            return kIoReadBeyondEnd;
        default:
            // ERROR_NOT_READY, which is 21, comes out as kIoSystemErrorBase + 21.
            return kIoSystemErrorBase + static_cast<int>(error);
    }
}

// Call it straight after the failure: a later system call may replace the thread's value.
int IoCodeFromLastError() { return IoCodeFromLastError(GetLastError()); }

}  // namespace txrv
