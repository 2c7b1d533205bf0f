#include "text/windows1250.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace txrv {
namespace {

// Converts with glibc's iconv; an input sequence it cannot convert is replaced
// and skipped (one byte), so a conversion never fails.
std::string Convert(const char* to, const char* from, std::string_view text,
                    std::string_view replacement) {
    bool ascii = true;
    for (unsigned char c : text) {
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) return std::string(text);

    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error(std::string("No text conversion from ") + from + " to " + to);
    }
    std::string out;
    out.reserve(text.size() * 2);
    char buffer[256];
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        if (rc == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (a truncated sequence): replace one byte and go on.
            out.append(replacement);
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string Windows1250ToUtf8(std::string_view text) {
    return Convert("UTF-8", "WINDOWS-1250", text, "\xEF\xBF\xBD");
}

std::string Utf8ToWindows1250(std::string_view text) {
    return Convert("WINDOWS-1250", "UTF-8", text, "?");
}

}  // namespace txrv
