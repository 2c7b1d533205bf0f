/*
 * Turns a source text into what the user reads: the catalogue gives UTF-8, and Tr and
 * SystemErrorText convert that to Windows-1250. Fill works on bytes and so serves both encodings,
 * as long as the pattern and its values share one.
 */
#include "i18n/tr.h"

#include "i18n/catalogue.h"
#include "text/windows1250.h"

namespace txrv::i18n {

std::string Fill(std::string_view pattern, const std::vector<std::string_view>& values) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        std::size_t end = at + 1;
        while (end < pattern.size() && pattern[end] >= '0' && pattern[end] <= '9') ++end;
        // At most two digits count, which keeps stoul in range: "{12}" makes end - at 3, while
        // "{123}" makes it 4 and is copied as it stands.
        if (pattern[at] == '{' && end > at + 1 && end - at <= 3 && end < pattern.size() &&
            pattern[end] == '}') {
            const std::size_t index = std::stoul(std::string(pattern.substr(at + 1, end - at - 1)));
            if (index >= 1 && index <= values.size()) {
                out += values[index - 1];
                // The loop's ++at then steps past the closing brace. The value put in is not
                // scanned again, so a "{1}" inside it stays.
                at = end;
                continue;
            }
        }
        out += pattern[at];
    }
    return out;
}

std::string Tr(const char* source) { return Utf8ToWindows1250(LookUp(source)); }

std::string TrUtf8(const char* source) { return LookUp(source); }

std::string SystemErrorText(int error) { return Utf8ToWindows1250(LookUpSystemError(error)); }

}  // namespace txrv::i18n
