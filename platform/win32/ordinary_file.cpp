/*
 * Opens regular disk files for reading and works on them through C runtime descriptors. Opening
 * refuses device names first, then judges the file by its open handle, so that a name switched
 * meanwhile cannot change the answer; it reports failure as -1 with a code in error. The size,
 * state, seek and read functions fetch the Windows handle behind the descriptor on each call and
 * throw IoError instead.
 */
#include "platform/ordinary_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <limits>

#include "platform/file_entry.h"
#include "platform/io_error.h"
#include "platform/win32/last_error.h"
#include "platform/win32/reparse_tag.h"

namespace txrv {
namespace {

HANDLE Handle(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

HANDLE OpenForReading(const std::filesystem::path& file, DWORD flags) {
    return CreateFileW(file.c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN | flags, nullptr);
}

// The volume serial number and the 64-bit file index together identify a file on one machine,
// whatever name it was opened by.
bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace

int OpenOrdinaryFileForReading(const std::filesystem::path& file, int& error, Links links) {
    // A device name opens the device in any folder: refused before it is opened.
    if (IsDeviceName(file)) {
        error = kIoAccessDenied;
        return -1;
    }
    // With kRefuse a reparse point is opened itself, not what it leads to, so that it can be
    // examined below; otherwise links are followed.
    HANDLE handle =
        OpenForReading(file, links == Links::kRefuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    if (handle == INVALID_HANDLE_VALUE) {
        error = IoCodeFromLastError();
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // A pipe or character device is turned away by its type before its attributes are asked for.
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        error = kIoAccessDenied;
        return -1;
    }
    if (links == Links::kRefuse && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        if (IsLink(handle)) {
            CloseHandle(handle);
            error = kIoInvalidFilename;  // as a link is to O_NOFOLLOW
            return -1;
        }
        // Another reparse point (a cloud file's placeholder) is the file itself, read through
        // the system's own handling, which fetches its content; the same file, or refused.
        const HANDLE whole = OpenForReading(file, 0);
        BY_HANDLE_FILE_INFORMATION wholeInfo{};
        const bool same = whole != INVALID_HANDLE_VALUE &&
                          GetFileInformationByHandle(whole, &wholeInfo) && SameFile(info, wholeInfo);
        // The first handle stays open until the comparison is done, so the file it identifies
        // cannot vanish and leave its index to another.
        CloseHandle(handle);
        if (!same) {
            if (whole != INVALID_HANDLE_VALUE) CloseHandle(whole);
            error = kIoInvalidFilename;
            return -1;
        }
        handle = whole;
    }
    // A descriptor of the C runtime, which owns the handle from now on.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    // On failure the runtime has not taken the handle over, so it is still ours to close; the
    // negative fd is returned as the error result.
    if (fd < 0) {
        CloseHandle(handle);
        error = kIoTooManyOpenFiles;
    }
    return fd;
}

std::uint64_t SizeOfFile(int fd) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(Handle(fd), &size)) throw IoError(IoCodeFromLastError());
    return static_cast<std::uint64_t>(size.QuadPart);
}

FileState StateOfFile(int fd) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(Handle(fd), &info)) throw IoError(IoCodeFromLastError());
    // The high half counts units of 4294967296: high 1 and low 5 give 4294967301.
    const auto join = [](DWORD high, DWORD low) {
        return (static_cast<std::uint64_t>(high) << 32) | low;
    };
    // The time stays in raw FILETIME ticks of 100 ns, not converted to Unix time.
    return {join(info.nFileSizeHigh, info.nFileSizeLow),
            static_cast<std::int64_t>(
                join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime))};
}

void SeekFile(int fd, std::uint64_t offset) {
    LARGE_INTEGER to{};
    // An offset beyond the signed 64-bit range turns negative here, and the system refuses it.
    to.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(Handle(fd), to, nullptr, FILE_BEGIN)) {
        throw IoError(IoCodeFromLastError());
    }
}

std::size_t ReadFromFile(int fd, void* buffer, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    const HANDLE handle = Handle(fd);
    std::size_t done = 0;
    while (done < size) {
        // ReadFile takes a 32-bit count, so one call asks for at most 2147483647 bytes. A 5 GiB
        // request takes three calls when each is filled: two of that size and one of 1073741826.
        const DWORD want = static_cast<DWORD>(
            std::min<std::size_t>(size - done, std::numeric_limits<DWORD>::max() / 2));
        DWORD got = 0;
        if (!ReadFile(handle, bytes + done, want, &got, nullptr)) {
            const DWORD error = GetLastError();
            if (error == ERROR_HANDLE_EOF) break;
            throw IoError(IoCodeFromLastError(error));
        }
        // Zero bytes without an error is the end of the file, so a result below size means that
        // the end was reached, and 0 that nothing was left.
        if (got == 0) break;
        done += got;
    }
    return done;
}

void CloseFile(int fd) {
    // _close reports through errno, not GetLastError, so a fixed system code is thrown.
    if (_close(fd) != 0) throw IoError(kIoSystemErrorBase + ERROR_INVALID_HANDLE);
}

void CloseFileQuietly(int fd) { _close(fd); }

}  // namespace txrv
