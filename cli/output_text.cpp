/*
 * Makes texts and amounts fit for JSON or a terminal. Windows-1250 input is converted to UTF-8
 * first and then takes the same path as UTF-8 input, so each kind of escaping is written once.
 * TerminalUtf8 walks the text by Utf8SequenceLength and escapes what is no character or a control
 * character; amounts are rounded to double before they are written.
 */
#include "cli/output_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "text/windows1250.h"

namespace txrv::cli {

std::string JsonString(std::string_view windows1250) {
    return JsonUtf8String(Windows1250ToUtf8(windows1250));
}

std::string JsonUtf8String(std::string_view utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Bytes from 0x80 up pass through unchanged, so multi-byte characters stay whole;
                // the cast keeps them from counting as negative and thus below 0x20.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // The lead byte gives the length. 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could
    // only start overlong forms, and nothing from 0xF5 up starts one.
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return 0;
    }
    // Overlong forms, UTF-16 surrogates and code points beyond U+10FFFF are no characters.
    const auto second = length > 1 ? static_cast<unsigned char>(text[at + 1]) : 0;
    // For example, ED A0 80 has the right shape but would be the surrogate U+D800, so its length
    // is 0.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) {
        return 0;
    }
    return length;
}

namespace {

void AppendEscaped(std::string& out, unsigned char byte) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    out += escaped;
}

}  // namespace

std::size_t Utf8Characters(std::string_view utf8) {
    std::size_t count = 0;
    // The two bytes C5 BC ("ż") count as one: BC has the continuation bits 10.
    for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

std::string TerminalUtf8(std::string_view utf8) {
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = Utf8SequenceLength(utf8, at);
        const auto lead = static_cast<unsigned char>(utf8[at]);
        // C0, DEL and C1 (U+0080 to U+009F, which some terminals obey as well), and any
        // byte that starts no character.
        const bool control = length == 1 ? lead < 0x20 || lead == 0x7F
                                         : length == 2 && lead == 0xC2 &&
                                               static_cast<unsigned char>(utf8[at + 1]) < 0xA0;
        // Line breaks and tabs are escaped too (a newline becomes \x0A), so callers add their own
        // line ends after the text.
        if (length == 0 || control) {
            for (std::size_t k = 0; k < std::max<std::size_t>(length, 1); ++k) {
                AppendEscaped(out, static_cast<unsigned char>(utf8[at + k]));
            }
            // A byte that starts nothing moves on by one, so the walk always ends.
            at += std::max<std::size_t>(length, 1);
        } else {
            out.append(utf8.substr(at, length));
            at += length;
        }
    }
    return out;
}

std::string TerminalText(std::string_view windows1250) {
    return TerminalUtf8(Windows1250ToUtf8(windows1250));
}

std::string JsonNumber(long double amount) {
    const double value = static_cast<double>(amount);
    if (value == 0) return "0";  // negative zero too
    if (!std::isfinite(value)) return "null";
    char text[32];
    // to_chars writes no closing zero byte, so the end it returns bounds the string.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string Money(long double amount) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(amount));
    const std::string result = text;
    // -0.004 rounds to "-0.00", which loses its sign here.
    return result == "-0.00" ? "0.00" : result;
}

}  // namespace txrv::cli
