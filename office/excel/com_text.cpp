/*
 * Converts text between code page 1250 bytes and wide strings, asking Windows for the length first
 * and then filling a string of that size.
 */
#include "office/excel/com_text.h"

#include <windows.h>

namespace txrv::sheet::excel {
namespace {
constexpr UINT kProgramCodePage = 1250;
}

std::wstring WideFromProgram(std::string_view text) {
    // Windows treats a size of zero as an error, so empty text must not reach the calls below.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // The explicit size lets the view lack a terminator and keeps one out of the counted length.
    const int length = MultiByteToWideChar(kProgramCodePage, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(kProgramCodePage, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string ProgramFromWide(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // Characters the code page lacks become '?', so that a name never matches another by them.
    const int length =
        WideCharToMultiByte(kProgramCodePage, 0, text.data(), size, nullptr, 0, "?", nullptr);
    std::string bytes(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(kProgramCodePage, 0, text.data(), size, bytes.data(), length, "?", nullptr);
    return bytes;
}

}  // namespace txrv::sheet::excel
