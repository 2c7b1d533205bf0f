#include "platform/win32/device_name.h"

#include <cwctype>
#include <string>

namespace txrv {

bool IsDeviceName(const std::filesystem::path& path) {
    std::wstring name = path.filename().native();
    // The device is named by what comes before the first dot, blanks and a colon dropped.
    name = name.substr(0, name.find(L'.'));
    while (!name.empty() && (name.back() == L' ' || name.back() == L':')) name.pop_back();
    for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(c));
    if (name == L"NUL" || name == L"CON" || name == L"PRN" || name == L"AUX" ||
        name == L"CONIN$" || name == L"CONOUT$") {
        return true;
    }
    return name.size() == 4 && (name.rfind(L"COM", 0) == 0 || name.rfind(L"LPT", 0) == 0) &&
           name[3] >= L'1' && name[3] <= L'9';
}

}  // namespace txrv
