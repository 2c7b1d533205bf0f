// libFuzzer target: the input is a PDF beside a statement. The subject of its document info
// is read from the whole text and, as a fill reads it, from the file's end: it is valid
// UTF-8, and reading the file finds what reading its last bytes as text finds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "statements/statement_pdf.h"
#include "tools/fuzz/fuzz_support.h"

using txrv::fuzz::Check;

namespace {

const std::filesystem::path kPdf = "KPiR.pdf";

// Whether the text is valid UTF-8: shortest forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int more = lead < 0x80   ? 0
                         : lead < 0xC2 ? -1
                         : lead < 0xE0 ? 1
                         : lead < 0xF0 ? 2
                         : lead < 0xF5 ? 3
                                       : -1;
        if (more < 0 || text.size() - i <= static_cast<std::size_t>(more)) return false;
        std::uint32_t code = more == 0 ? lead : lead & (0x3F >> more);
        for (int k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3F);
        }
        const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (code < least[more] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
            return false;
        }
        i += 1 + more;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    txrv::fuzz::EnterWorkDir("pdf");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> subject = txrv::statements::PdfSubjectOf(text);
    Check(!subject || IsUtf8(*subject), "the subject is not valid UTF-8");
    txrv::fuzz::WriteInput(kPdf, data, size);
    const std::size_t tail = size / 2 + 1;
    Check(txrv::statements::PdfFileSubject(kPdf, tail) ==
              txrv::statements::PdfSubjectOf(text.substr(size - std::min(size, tail))),
          "the file's subject is not the one its last bytes hold");
    return 0;
}
