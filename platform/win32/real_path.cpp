#include "platform/real_path.h"

#include <io.h>
#include <windows.h>

#include <string>

namespace txrv {
namespace fs = std::filesystem;
namespace {

// The system's final name of an open file or folder, reparse points (links, junctions)
// followed, with the drive letter and without the "\\?\" prefix.
std::optional<fs::path> FinalPath(HANDLE handle) {
    std::wstring name(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length =
            GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return std::nullopt;
        if (length < name.size()) {
            name.resize(length);
            if (name.rfind(LR"(\\?\UNC\)", 0) == 0) return fs::path(L"\\\\" + name.substr(8));
            if (name.rfind(LR"(\\?\)", 0) == 0) name.erase(0, 4);
            return fs::path(name);
        }
        name.resize(length);
    }
    return std::nullopt;
}

}  // namespace

std::optional<fs::path> RealPath(const fs::path& path) {
    // Backup semantics open a folder as well as a file; nothing is read or written.
    const HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<fs::path> real = FinalPath(handle);
    CloseHandle(handle);
    return real;
}

std::optional<fs::path> RealPathOfOpenFile(int fd, const fs::path& path) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle != INVALID_HANDLE_VALUE) {
        if (std::optional<fs::path> real = FinalPath(handle)) return real;
    }
    return RealPath(path);
}

}  // namespace txrv
