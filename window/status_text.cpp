/*
 * Composes the version, caption and error-box texts from their arguments alone, with no shared
 * state.
 */
#include "window/status_text.h"

#include <charconv>

#include "platform/version.h"

namespace txrv::window {

std::uint32_t ExeFileVersion() {
    return (static_cast<std::uint32_t>(TXRV_VERSION_MAJOR) << 16) |
           static_cast<std::uint32_t>(TXRV_VERSION_MINOR);
}

std::string FormatVersion(std::uint32_t fileVersion) {
    // For 0x00020005 the high half is 2 and the low half 5: 2 + 5 * 0.1 gives "2.5".
    const long double value =
        static_cast<long double>(fileVersion >> 16) + (fileVersion & 0xFFFFu) * 0.1L;
    char buffer[64];
    // to_chars, not printf: the window's locale must not turn the full stop into a comma.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    return std::string(buffer, result.ptr);
}

std::string StatusCaption(std::string_view versionText, std::string_view message) {
    return "   TXRV " + std::string(versionText) + "   " + std::string(message);
}

std::string ErrorBoxMessage(std::string_view message) {
    std::string text(message);
    // Compared as unsigned: a Windows-1250 letter above 0x7F could be negative as a char and miss
    // its full stop. A closing ")" (0x29) sorts before "." and gets none.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text.push_back('.');
    return text;
}

}  // namespace txrv::window
