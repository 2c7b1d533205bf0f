#include "platform/native_name.h"

#include "platform/native_path.h"
#include "text/wide_text.h"

namespace txrv {
namespace fs = std::filesystem;

std::optional<std::string> WholeProgramName(const fs::path& name) {
    bool whole = true;
    std::string text = WideToWindows1250(name.native(), &whole);
    if (!whole) return std::nullopt;
    return text;
}

// "\" is the system's own separator, and a name that begins with it starts at the root.
fs::path NativeSpelling(std::string_view name) { return fs::path(Windows1250ToWide(name)); }

std::string ProgramName(const fs::path& native) { return WideToWindows1250(native.native()); }

}  // namespace txrv
