/*
 * Converts between Windows-1250 and UTF-8, with the system's code page tables for the characters
 * and its own code for the UTF-8 bytes. Towards UTF-8, each upper-half byte is looked up in a
 * table built on first use and then encoded. Towards Windows-1250, one sequence at a time is
 * decoded and its character offered to the system. Bad input never stops a conversion: it becomes
 * a replacement character and the loop goes on.
 */
#include "text/windows1250.h"

#include <windows.h>

#include <string>

namespace txrv {
namespace {

constexpr UINT kWindows1250 = 1250;

// The bytes Windows-1250 leaves undefined: the system passes them through as C1 controls.
bool Undefined(unsigned char c) {
    return c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98;
}

// The UTF-8 sequence that begins at text[at], as one character; its length in `length`, 0
// (and U+FFFD) for a byte that begins no valid sequence.
char32_t DecodeUtf8(std::string_view text, size_t at, size_t& length) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char first = byte(0);
    length = 0;
    if (first < 0x80) {
        length = 1;
        return first;
    }
    size_t need;
    char32_t c;
    char32_t least;
    // 0xC0 and 0xC1 could only begin overlong forms, and bytes above 0xF4 only values past
    // U+10FFFF, so neither is accepted as a first byte.
    if (first >= 0xC2 && first <= 0xDF) {
        need = 1, c = first & 0x1F, least = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        need = 2, c = first & 0x0F, least = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        need = 3, c = first & 0x07, least = 0x10000;
    } else {
        return 0xFFFD;
    }
    // The last byte needed is text[at + need], so this must come before the loop reads it.
    if (at + need >= text.size()) return 0xFFFD;
    for (size_t i = 1; i <= need; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0xFFFD;
        // Each following byte adds six bits: for C5 81, 0x05 becomes 0x140, then 0x141, which is
        // Ł.
        c = (c << 6) | (byte(i) & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 gives 0, below 0x800) and the surrogates, which are no
    // characters.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
    length = need + 1;
    return c;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The upper half of the code page as the system converts it, made once.
const wchar_t* UpperHalf() {
    // Static, so the pointer returned stays valid after the call.
    static const std::wstring table = [] {
        char bytes[128];
        for (int i = 0; i < 128; ++i) bytes[i] = static_cast<char>(0x80 + i);
        std::wstring wide(128, L'\0');
        MultiByteToWideChar(kWindows1250, 0, bytes, 128, wide.data(), 128);
        for (int i = 0; i < 128; ++i) {
            if (Undefined(static_cast<unsigned char>(0x80 + i))) wide[i] = 0xFFFD;
        }
        return wide;
    }();
    return table.c_str();
}

}  // namespace

std::string Windows1250ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out.push_back(ch);
        } else {
            AppendUtf8(out, UpperHalf()[c - 0x80]);
        }
    }
    return out;
}

std::string Utf8ToWindows1250(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        size_t length;
        const char32_t c = DecodeUtf8(text, at, length);
        // A refused byte is skipped alone and decoding resumes at the next one, so a cut-off E2 82
        // gives two '?'.
        at += length == 0 ? 1 : length;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        char byte = '?';
        // wchar_t has 16 bits here: without this limit U+10141 would be cut to U+0141 and come out
        // as Ł.
        if (length != 0 && c < 0x10000) {
            const wchar_t wide = static_cast<wchar_t>(c);
            BOOL lossy = FALSE;
            // The system may hand back an undefined byte such as 0x81 for U+0081 without reporting
            // a loss, hence the separate test.
            if (WideCharToMultiByte(kWindows1250, WC_NO_BEST_FIT_CHARS, &wide, 1, &byte, 1, "?",
                                    &lossy) != 1 ||
                lossy || Undefined(static_cast<unsigned char>(byte))) {
                byte = '?';
            }
        }
        out.push_back(byte);
    }
    return out;
}

}  // namespace txrv
