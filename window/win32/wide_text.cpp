/*
 * Converts between the program's Windows-1250 bytes and the window's UTF-16, giving an empty text
 * for empty input or a failed conversion.
 */
#include "window/win32/wide_text.h"

#include <windows.h>

namespace txrv::app {

// The program's texts are Windows-1250 whatever the system's code page.
constexpr UINT kCodePage = 1250;

std::wstring ToWide(std::string_view windows1250) {
    if (windows1250.empty()) return {};
    const int size = static_cast<int>(windows1250.size());
    // Each Windows-1250 byte becomes one UTF-16 unit, so the input's size is room enough and no
    // measuring call is needed.
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    const int length =
        MultiByteToWideChar(kCodePage, 0, windows1250.data(), size, wide.data(), size);
    wide.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return wide;
}

std::string FromWide(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // This first call, without a buffer, only measures; the second fills exactly that many bytes.
    const int length =
        WideCharToMultiByte(kCodePage, 0, text.data(), size, nullptr, 0, "?", nullptr);
    std::string narrow(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    WideCharToMultiByte(kCodePage, 0, text.data(), size, narrow.data(), length, "?", nullptr);
    return narrow;
}

}  // namespace txrv::app
