/*
 * Asks Windows for the executable's path, growing the buffer until it fits; a failed call gives an
 * empty path.
 */
#include "i18n/program_folder.h"

#include <windows.h>

#include <string>

namespace txrv::i18n {

std::filesystem::path ProgramFolder() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        // A length equal to the buffer's size means the path was cut off, so the buffer doubles,
        // from 260 characters to 520.
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name).parent_path();
        }
        name.resize(name.size() * 2);
    }
}

}  // namespace txrv::i18n
