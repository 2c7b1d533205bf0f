#include "platform/file_entry.h"

#include <windows.h>

#include <cwctype>
#include <string>

namespace txrv {

bool IsDeviceName(const std::filesystem::path& path) {
    std::wstring name = path.filename().native();
    // The device is named by what comes before the first dot, blanks and a colon dropped.
    name = name.substr(0, name.find(L'.'));
    while (!name.empty() && (name.back() == L' ' || name.back() == L':')) name.pop_back();
    for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(c));
    if (name == L"NUL" || name == L"CON" || name == L"PRN" || name == L"AUX" || name == L"CONIN$" ||
        name == L"CONOUT$") {
        return true;
    }
    return name.size() == 4 && (name.rfind(L"COM", 0) == 0 || name.rfind(L"LPT", 0) == 0) &&
           name[3] >= L'1' && name[3] <= L'9';
}

// The C runtime's stat always says 1: the count is asked of the file itself.
std::uintmax_t HardLinkCount(const std::filesystem::path& file, std::error_code& error) {
    const HANDLE handle = CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) {
        error.assign(static_cast<int>(GetLastError()), std::system_category());
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        return static_cast<std::uintmax_t>(-1);
    }
    CloseHandle(handle);
    error.clear();
    return info.nNumberOfLinks;
}

}  // namespace txrv
