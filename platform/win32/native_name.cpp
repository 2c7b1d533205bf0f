#include "platform/native_name.h"

#include <windows.h>

#include "platform/native_path.h"

namespace txrv {
namespace fs = std::filesystem;
namespace {

constexpr UINT kWindows1250 = 1250;

// Names on disk are wide characters; the system's own code-page conversion makes them.
std::wstring Wide(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    std::wstring wide(text.size(), L'\0');
    const int length = MultiByteToWideChar(kWindows1250, 0, text.data(), size, wide.data(), size);
    wide.resize(static_cast<size_t>(length));
    return wide;
}

// Characters the code page lacks become '?'; `whole` says whether none did.
std::string Narrow(const std::wstring& wide, bool& whole) {
    whole = true;
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(kWindows1250, WC_NO_BEST_FIT_CHARS, wide.data(), size,
                                           nullptr, 0, "?", nullptr);
    std::string text(static_cast<size_t>(length), '\0');
    BOOL lossy = FALSE;
    WideCharToMultiByte(kWindows1250, WC_NO_BEST_FIT_CHARS, wide.data(), size, text.data(), length,
                        "?", &lossy);
    whole = !lossy;
    return text;
}

}  // namespace

std::optional<std::string> WholeProgramName(const fs::path& name) {
    bool whole;
    std::string text = Narrow(name.native(), whole);
    if (!whole) return std::nullopt;
    return text;
}

// "\" is the system's own separator, and a name that begins with it starts at the root.
fs::path NativeSpelling(std::string_view name) { return fs::path(Wide(name)); }

std::string ProgramName(const fs::path& native) {
    bool whole;
    return Narrow(native.native(), whole);
}

}  // namespace txrv
