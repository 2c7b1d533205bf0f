// libFuzzer target: the input is a message catalogue (.mo). The check that comes before
// gettext or our reader uses a catalogue, and our reader: the reader reads only what the
// check passed, a text it finds lies inside the file, and on what the check passed a lookup
// as gettext makes it (through the hash table) stays inside the file and comes to an end.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "i18n/mo/mo_file.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

using txrv::fuzz::Check;

std::uint32_t Word(std::string_view bytes, std::size_t at, bool swapped) {
    std::uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return swapped ? __builtin_bswap32(v) : v;
}

// gettext's hash of a text (the PJW hash).
std::uint32_t HashOf(std::string_view text) {
    std::uint32_t hash = 0;
    for (const char c : text) {
        hash = (hash << 4) + static_cast<unsigned char>(c);
        if (const std::uint32_t high = hash & 0xF0000000u; high != 0) {
            hash ^= high >> 24;
            hash ^= high;
        }
    }
    return hash;
}

// A lookup of the text as gettext makes it in a catalogue the check passed: from slot to slot
// of the hash table until an empty one or the text; each original compared lies in the file.
void LookUpAsGettext(std::string_view bytes, std::string_view text) {
    const bool swapped = Word(bytes, 0, false) != 0x950412de;
    const std::uint32_t count = Word(bytes, 8, swapped), originals = Word(bytes, 12, swapped),
                        size = Word(bytes, 20, swapped), hashAt = Word(bytes, 24, swapped);
    if (size <= 2) return;  // gettext then searches the sorted originals
    const std::uint32_t hash = HashOf(text);
    std::uint32_t slot = hash % size;
    const std::uint32_t step = 1 + hash % (size - 2);
    for (std::uint32_t tries = 0;; ++tries) {
        Check(tries < size, "a lookup through the hash table does not end");
        std::uint32_t entry = Word(bytes, std::size_t{hashAt} + 4 * std::size_t{slot}, swapped);
        if (entry-- == 0) return;
        Check(entry < count, "a hash slot names an entry there is not");
        const std::uint32_t at =
            Word(bytes, std::size_t{originals} + 8 * std::size_t{entry} + 4, swapped);
        Check(at < bytes.size() && std::memchr(bytes.data() + at, '\0', bytes.size() - at),
              "an original compared runs past the end of the file");
        if (text == bytes.data() + at) return;
        slot = slot >= size - step ? slot - (size - step) : slot + step;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of the size of the input, so that the sanitizers see a read past its end.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const bool whole = txrv::i18n::IsWholeMoFile(bytes);
    const auto catalogue = txrv::i18n::MoCatalogue::Parse(bytes);
    Check(whole || !catalogue.has_value(), "the reader read a catalogue the check refused");
    if (!whole) return 0;
    // Texts the catalogue may hold: the header's key, short ones, and pieces of the file.
    const std::string texts[] = {"",
                                 "a",
                                 "File not found",
                                 bytes.substr(28, 8),
                                 bytes.substr(size / 2, 16),
                                 bytes.substr(size > 8 ? size - 8 : 0)};
    for (const std::string& text : texts) {
        LookUpAsGettext(bytes, text.c_str());
        if (!catalogue) continue;
        if (const char* translation = catalogue->Find(text.c_str())) {
            Check(std::strlen(translation) < size, "a translation runs past the end of the file");
        }
    }
    return 0;
}
