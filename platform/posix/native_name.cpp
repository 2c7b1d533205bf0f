/*
 * Converts names between the program's Windows-1250 and the UTF-8 paths on disk; backslashes
 * become slashes on the way to disk.
 */
#include "platform/native_name.h"

#include <algorithm>

#include "platform/native_path.h"
#include "text/windows1250.h"

namespace txrv {
namespace fs = std::filesystem;

std::optional<std::string> WholeProgramName(const fs::path& name) {
    std::string text = ProgramName(name);
    // Converted back, a name that Windows-1250 cannot hold whole differs from the original.
    if (Windows1250ToUtf8(text) != name.native()) return std::nullopt;
    return text;
}

fs::path NativeSpelling(std::string_view name) {
    std::string utf8 = Windows1250ToUtf8(name);
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    return fs::path(utf8);
}

std::string ProgramName(const fs::path& native) { return Utf8ToWindows1250(native.native()); }

}  // namespace txrv
