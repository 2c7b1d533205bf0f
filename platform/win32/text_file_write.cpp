#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "i18n/tr.h"
#include "platform/file_entry.h"
#include "platform/io_error.h"
#include "platform/native_path.h"
#include "platform/text_file.h"
#include "platform/win32/last_error.h"

namespace txrv {
namespace {

// Closes the handle and gives the error for the code.
IoError Fail(HANDLE handle, int code) {
    CloseHandle(handle);
    return IoError(code);
}

}  // namespace

void WriteTextFile(const std::filesystem::path& file, std::string_view text) {
    const std::filesystem::path resolved = ResolveCase(file);
    if (IsDeviceName(resolved)) throw IoError(kIoAccessDenied);
    // The link itself is opened, never what it leads to; not truncated at the open: only
    // once it is known to be an ordinary file.
    const HANDLE handle = CreateFileW(resolved.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw IoError(IoCodeFromLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info)) {
        throw Fail(handle, kIoAccessDenied);
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        CloseHandle(handle);
        throw std::runtime_error(
            i18n::Tr("{1} to dowiązanie (skrót) do innego pliku; nie "
                     "zapisuję przez nie",
                     ProgramName(resolved)));
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throw Fail(handle, kIoAccessDenied);
    }
    if (!SetEndOfFile(handle)) throw Fail(handle, IoCodeFromLastError());
    size_t written = 0;
    while (written < text.size()) {
        const DWORD want = static_cast<DWORD>(std::min<size_t>(text.size() - written, 1 << 20));
        DWORD done = 0;
        if (!WriteFile(handle, text.data() + written, want, &done, nullptr)) {
            throw Fail(handle, IoCodeFromLastError());
        }
        written += done;
    }
    if (!CloseHandle(handle)) throw IoError(IoCodeFromLastError());
}

}  // namespace txrv
