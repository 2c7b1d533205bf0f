/*
 * Names and labels a statement's PDF, and decides whether a PDF already under that name may be
 * written over. The decision rests on the subject: PdfSubject builds it for the export, and a
 * later run reads it back from the tail of the file, decodes the PDF string to UTF-8 and compares
 * it with the subject expected now. A file whose subject can't be read is treated like a foreign
 * one and refused. The check looks at the disk as it is at that moment, so the run makes it just
 * before exporting.
 */
#include "statements/statement_pdf.h"

#include <cctype>
#include <cstdint>
#include <string_view>

#include "i18n/tr.h"
#include "platform/link_reach.h"
#include "platform/native_path.h"
#include "platform/ordinary_file.h"
#include "statements/statement_file.h"
#include "text/letter_case.h"
#include "text/windows1250.h"

namespace txrv::statements {
namespace {

// Each branch puts the top bits in a lead byte and six bits in every byte after it: 0x142 becomes
// C5 82. Surrogates are not checked here, so the caller has to join or replace them first.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The bytes of a PDF text string as UTF-8: UTF-16 after its byte-order mark, else one
// character a byte (the ASCII that the office writes that way).
std::string TextStringUtf8(const std::string& bytes) {
    std::string out;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
        static_cast<unsigned char>(bytes[1]) == 0xFF) {
        // Units are read high byte first, and an odd byte left at the end is dropped.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            std::uint32_t unit = (static_cast<unsigned char>(bytes[i]) << 8) |
                                 static_cast<unsigned char>(bytes[i + 1]);
            if (unit >= 0xD800 && unit < 0xE000) {
                // A high surrogate and a low one are one character; either alone is none.
                const std::uint32_t low = i + 3 < bytes.size()
                                              ? (static_cast<unsigned char>(bytes[i + 2]) << 8) |
                                                    static_cast<unsigned char>(bytes[i + 3])
                                              : 0;
                if (unit < 0xDC00 && low >= 0xDC00 && low < 0xE000) {
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                    // 0x200 = 0x1F600. The extra step below skips the low half, which would
                    // otherwise be read again as a lone surrogate.
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                } else {
                    unit = 0xFFFD;
                }
            }
            AppendUtf8(out, unit);
        }
        return out;
    }
    for (const char c : bytes) AppendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A hexadecimal string from just after its "<"; none when it does not end.
std::optional<std::string> HexString(std::string_view text) {
    std::string bytes;
    int high = -1;
    for (const char c : text) {
        if (c == '>') {
            // An odd number of digits counts as if a 0 followed: "4A5>" gives the bytes 4A 50.
            if (high >= 0) bytes += static_cast<char>(high << 4);
            return bytes;
        }
        const int value = HexValue(c);
        if (value < 0) continue;  // white space between the digits
        if (high < 0) {
            high = value;
        } else {
            bytes += static_cast<char>((high << 4) | value);
            high = -1;
        }
    }
    return std::nullopt;
}

// A literal string from just after its "("; none when it does not end.
std::optional<std::string> LiteralString(std::string_view text) {
    std::string bytes;
    // Counts the unescaped parentheses open inside the string, which belong to its text; only a
    // ")" at depth 0 ends it, so "a(b)c)" yields "a(b)c". Escaped ones never reach the counting,
    // because the escape branch consumes them.
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ')' && depth == 0) return bytes;
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c != '\\') {
            bytes += c;
            continue;
        }
        if (++i == text.size()) break;
        const char escaped = text[i];
        if (escaped >= '0' && escaped <= '7') {
            int code = 0;
            // Takes one to three octal digits, so "\101" is 65, the letter A, and a fourth digit
            // is ordinary text. The loop stops one past the last digit, hence the step back before
            // the outer loop advances.
            for (int digits = 0; digits < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7';
                 ++digits, ++i) {
                code = code * 8 + (text[i] - '0');
            }
            --i;
            bytes += static_cast<char>(code);
        } else if (escaped == 'n') {
            bytes += '\n';
        } else if (escaped == 'r') {
            bytes += '\r';
        } else if (escaped == 't') {
            // A backslash before any other character stands for that character, which covers the
            // parentheses and the backslash itself; before a line break it adds nothing.
            bytes += '\t';
        } else if (escaped != '\n' && escaped != '\r') {
            bytes += escaped;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string PdfName(const std::string& statementName) {
    const size_t dot = statementName.rfind('.');
    // Only the last extension is replaced: "a.2023.xls" becomes "a.2023.pdf", and a name without a
    // dot just gains ".pdf".
    return (dot == std::string::npos ? statementName : statementName.substr(0, dot)) + ".pdf";
}

std::string PdfSubject(const std::string& statementName, const std::string& nip) {
    // PdfFileRefusal compares this text whole, so with another wording here the PDFs already
    // exported would no longer be recognised and their replacement would be refused.
    return statementName + ", NIP " + nip;
}

std::optional<std::string> PdfSubjectOf(const std::string& pdfText) {
    // The document info written last is the one that holds.
    const size_t key = pdfText.rfind("/Subject");
    if (key == std::string::npos) return std::nullopt;
    // Skips the eight characters of "/Subject"; the value may follow at once or after white space.
    std::string_view rest = std::string_view(pdfText).substr(key + 8);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) {
        rest.remove_prefix(1);
    }
    if (rest.empty()) return std::nullopt;
    std::optional<std::string> bytes;
    if (rest.front() == '<') bytes = HexString(rest.substr(1));
    if (rest.front() == '(') bytes = LiteralString(rest.substr(1));
    if (!bytes) return std::nullopt;
    return TextStringUtf8(*bytes);
}

std::optional<std::string> PdfFileSubject(const std::filesystem::path& file, std::size_t maxBytes) {
    int error = 0;
    int fd = -1;
    try {
        // A link is refused rather than followed, and the refusal ends as no subject, just like a
        // file that does not open.
        fd = OpenOrdinaryFileInFolder(file, error, Links::kRefuse);
    } catch (const LinkOutOfFolder&) {
        return std::nullopt;
    }
    if (fd < 0) return std::nullopt;
    std::string text;
    try {
        const std::uint64_t size = SizeOfFile(fd);
        // A file of 3 MiB with a limit of 1 MiB is read from offset 2 MiB; a smaller one is read
        // from its start.
        const std::uint64_t start = size > maxBytes ? size - maxBytes : 0;
        SeekFile(fd, start);
        text.resize(static_cast<std::size_t>(size - start));
        // The second resize cuts the buffer to the bytes really read, so a short read leaves no
        // padding to search.
        text.resize(ReadFromFile(fd, text.data(), text.size()));
    } catch (const std::exception&) {
        // A failed read leaves empty text, hence no subject, and control still reaches the close
        // below.
        text.clear();
    }
    CloseFileQuietly(fd);
    return PdfSubjectOf(text);
}

std::optional<std::string> PdfFileRefusal(const std::string& statementName,
                                          const std::string& pdfName, const std::string& subject) {
    const auto refused = [&](const std::string& why) {
        return "\"" + pdfName + "\"" + why + i18n::Tr("; PDF nie zapisany");
    };
    // A statement saved under a ".pdf" name would be written over by its own PDF.
    if (SameIgnoringCase(pdfName, statementName)) {
        return refused(i18n::Tr(" to nazwa samego zestawienia"));
    }
    if (const std::optional<std::string> why = FileEntryRefusal(pdfName)) return refused(*why);
    const std::filesystem::path file = NativePath(pdfName);
    std::error_code error;
    // The entry itself is examined, not a link's target, so a link pointing nowhere still counts
    // as something under the name.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) return std::nullopt;
    // Both sides are UTF-8 here, and a missing subject is unequal to any text, so a PDF without
    // one is refused too.
    if (PdfFileSubject(file) != Windows1250ToUtf8(subject)) {
        return refused(
            i18n::Tr(" nie powstał z zestawienia {1} tej firmy; jeśli nie jest "
                     "potrzebny, usuń go lub przenieś i wypełnij zestawienie ponownie",
                     statementName));
    }
    return std::nullopt;
}

}  // namespace txrv::statements
