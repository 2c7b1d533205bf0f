#include "cli/output_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/windows1250.h"

namespace txrv::cli {

std::string JsonString(std::string_view windows1250) {
    std::string out = "\"";
    for (char c : Windows1250ToUtf8(windows1250)) {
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

std::string TerminalText(std::string_view windows1250) {
    std::string out;
    for (char c : Windows1250ToUtf8(windows1250)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

std::string JsonNumber(long double amount) {
    const double value = static_cast<double>(amount);
    if (value == 0) return "0";  // negative zero too
    if (!std::isfinite(value)) return "null";
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string Money(long double amount) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(amount));
    const std::string result = text;
    return result == "-0.00" ? "0.00" : result;
}

}  // namespace txrv::cli
