/*
 * Rewrites a number format code in one left-to-right pass, taking quoted, bracketed and
 * backslashed stretches whole so that only separators outside them change.
 */
#include "office/excel/number_format.h"

namespace txrv::office::excel {
namespace {

bool IsDigitPlaceholder(char c) { return c == '#' || c == '0' || c == '?'; }

}  // namespace

std::string ExcelNumberFormat(const std::string& polishCode) {
    constexpr char kUnbreakableSpace = '\xA0';  // in Windows-1250
    std::string code;
    for (size_t i = 0; i < polishCode.size(); ++i) {
        const char c = polishCode[i];
        if (c == '"' || c == '[') {
            const size_t end = polishCode.find(c == '"' ? '"' : ']', i + 1);
            // Without a closing mark the stretch runs to the end of the code. i then lands on its
            // last character and the loop steps past it.
            const size_t last = end == std::string::npos ? polishCode.size() - 1 : end;
            code.append(polishCode, i, last - i + 1);
            i = last;
        } else if (c == '\\' && i + 1 < polishCode.size()) {
            code.append(polishCode, i, 2);
            ++i;
        } else if (c == ',') {
            code += '.';
        } else if (c == '.') {
            code += "\\.";  // a full stop is no separator in a Polish code
        } else if ((c == ' ' || c == kUnbreakableSpace) && i > 0 &&
                   IsDigitPlaceholder(polishCode[i - 1]) && i + 1 < polishCode.size() &&
                   IsDigitPlaceholder(polishCode[i + 1])) {
            // Only a space between two digit placeholders groups thousands: "0 000,0" becomes
            // "0,000.0", while the space in "0 %" is copied.
            code += ',';
        } else {
            code += c;
        }
    }
    return code;
}

}  // namespace txrv::office::excel
