#include "text/wide_text.h"

#include <windows.h>

namespace txrv {
namespace {

constexpr UINT kWindows1250 = 1250;

}  // namespace

std::wstring Windows1250ToWide(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(kWindows1250, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    MultiByteToWideChar(kWindows1250, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string WideToWindows1250(std::wstring_view text, bool* whole) {
    if (whole != nullptr) *whole = true;
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // Without WC_NO_BEST_FIT_CHARS the system writes 'A' for 'Ā' and the like: a name would
    // then match another by a letter it does not have.
    const int length = WideCharToMultiByte(kWindows1250, WC_NO_BEST_FIT_CHARS, text.data(), size,
                                           nullptr, 0, "?", nullptr);
    std::string bytes(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    BOOL lossy = FALSE;
    WideCharToMultiByte(kWindows1250, WC_NO_BEST_FIT_CHARS, text.data(), size, bytes.data(), length,
                        "?", &lossy);
    if (whole != nullptr) *whole = !lossy;
    return bytes;
}

}  // namespace txrv
