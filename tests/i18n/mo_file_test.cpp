/*
 * Tests the reader of compiled gettext catalogues on files built in memory. MoBytes lays out a
 * valid file from pairs of texts, and the tests then change single fields or the hash table to see
 * what Parse and IsWholeMoFile accept. The offsets used for the damage follow from MoBytes' layout
 * and from the four entries of kPairs, so a change to either moves them. The last test reads the
 * catalogue made by the build from disk.
 */
#include "i18n/mo/mo_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace txrv::i18n {
namespace {

// The bytes of a .mo file holding the pairs (sources sorted), little-endian unless asked, with
// the hash table's slots given right after the header.
std::string MoBytes(const std::vector<std::pair<std::string, std::string>>& pairs,
                    bool bigEndian = false, const std::vector<std::uint32_t>& hash = {}) {
    // Shifts give the byte order, whatever that of the machine: the first byte takes shift 24 in
    // big-endian and 0 in little-endian.
    const auto word = [&](std::string& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            const int shift = bigEndian ? 24 - 8 * i : 8 * i;
            out += static_cast<char>((v >> shift) & 0xFF);
        }
    };
    const auto count = static_cast<std::uint32_t>(pairs.size());
    const auto hashSize = static_cast<std::uint32_t>(hash.size());
    // The header is seven words, 28 bytes; a hash slot takes 4 bytes and a table entry 8, a length
    // and an offset. With four pairs and no hash table the originals start at 28, the translations
    // at 60 and the strings at 92.
    const std::uint32_t originals = 28 + 4 * hashSize, translations = originals + 8 * count;
    std::string head, strings;
    // The offset in the file of the next string; it runs on from the sources to the translations,
    // as the strings do.
    std::uint32_t at = translations + 8 * count;
    std::string tables[2];
    for (int side = 0; side < 2; ++side) {
        for (const auto& pair : pairs) {
            const std::string& text = side == 0 ? pair.first : pair.second;
            // The stored length leaves out the closing NUL, which is written all the same and
            // counted when the offset moves on.
            word(tables[side], static_cast<std::uint32_t>(text.size()));
            word(tables[side], at);
            strings += text + '\0';
            at += static_cast<std::uint32_t>(text.size()) + 1;
        }
    }
    for (const std::uint32_t v : {0x950412deu, 0u, count, originals, translations, hashSize, 28u}) {
        word(head, v);
    }
    for (const std::uint32_t slot : hash) word(head, slot);
    return head + tables[0] + tables[1] + strings;
}

// Listed in byte order, since MoBytes does not sort. The plural entry holds its forms with a NUL
// between them, so its lengths are given: 8 + 1 + 9 = 18 and 10 + 1 + 9 = 20.
const std::vector<std::pair<std::string, std::string>> kPairs = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"File not found", "Nie znaleziono pliku"},
    {std::string("one file\0{1} files", 18), std::string("jeden plik\0{1} pliki", 20)},
    {"untranslated", ""},
};

TEST(MoCatalogue, FindsTranslationsInEitherByteOrder) {
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const std::optional<MoCatalogue> catalogue = MoCatalogue::Parse(MoBytes(kPairs, bigEndian));
        ASSERT_TRUE(catalogue.has_value());
        EXPECT_STREQ(catalogue->Find("File not found"), "Nie znaleziono pliku");
        EXPECT_STREQ(catalogue->Find("one file"), "jeden plik");  // a plural's first form
        // An empty translation counts as none, and so does the header, although its entry has a
        // text.
        EXPECT_EQ(catalogue->Find("untranslated"), nullptr);
        EXPECT_EQ(catalogue->Find(""), nullptr);
        EXPECT_EQ(catalogue->Find("File not"), nullptr);
    }
}

// A damaged catalogue is no catalogue: the source texts show, and nothing is read out of
// bounds (AddressSanitizer would say so in the fuzzing build).
TEST(MoCatalogue, ADamagedFileGivesNoCatalogue) {
    const std::string good = MoBytes(kPairs);
    // Overwrites bytes in place, so the size stays. The bytes come from a C string, which ends at
    // its first NUL: for the revision just the 01 is written, into the upper half of the word at
    // 4, giving a major revision of 1.
    const auto with = [&](size_t offset, std::string bytes) {
        std::string damaged = good;
        damaged.replace(offset, bytes.size(), bytes);
        return damaged;
    };
    // Where an entry's length stands, with its offset 4 bytes on. Table 0 holds the sources and
    // table 1 the translations, 8 * 4 bytes each: entry 1 of table 1 is at 28 + 32 + 8 = 68.
    const auto string_offset = [&](int table, int entry) { return 28 + 8 * 4 * table + 8 * entry; };
    // Some values are chosen to wrap in 32 bits: a table at FFFFFFF0 plus its 32 bytes would end
    // at 10 hex. The length 5 cuts "Nie znaleziono pliku" before an n, where a NUL is required.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"only the magic", good.substr(0, 4)},
        {"cut in its tables", good.substr(0, 40)},
        {"cut in its strings", good.substr(0, good.size() - 3)},
        {"another magic", with(0, "\x12\x34\x56\x78")},
        {"a revision to come", with(6, "\x01\x00")},
        {"more entries than bytes", with(8, "\xFF\xFF\xFF\x0F")},
        {"a table beyond the end", with(12, "\xF0\xFF\xFF\xFF")},
        {"a string beyond the end", with(string_offset(0, 1) + 4, "\xF0\xFF\xFF\x7F")},
        {"a length past the end", with(string_offset(1, 1), "\xFF\xFF\xFF\xFF")},
        {"a string without its NUL", with(string_offset(1, 1), "\x05")},
        {"not UTF-8", MoBytes({{"", "charset=ISO-8859-2\n"}, {"a", "b"}})},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(MoCatalogue::Parse(c.bytes).has_value()) << c.what;
    }
}

// gettext looks texts up through a hash table of more than two slots and trusts it: a slot
// must name an entry there is, and the steps of a lookup must come to an empty slot.
TEST(MoCatalogue, OnlyASoundHashTableAndSizeMakeAWholeFile) {
    const auto padded = [](std::size_t size) {
        std::string bytes = MoBytes(kPairs);
        bytes.resize(size, '\0');
        return bytes;
    };
    // A slot holds an entry's number counted from 1, and 0 marks it empty, so 5 is past the four
    // entries. A prime size lets a lookup's fixed step reach every slot, and thus the empty one
    // that ends it. Byte 27 is the top byte of the hash table's offset, which 7F moves far past
    // the end.
    const struct {
        const char* what;
        std::string bytes;
        bool whole;
    } cases[] = {
        {"no hash table", MoBytes(kPairs), true},
        {"a prime table with an empty slot", MoBytes(kPairs, false, {2, 0, 4}), true},
        {"two slots, never looked in", MoBytes(kPairs, false, {9, 9}), true},
        {"as large as a catalogue may be", padded(MoCatalogue::kMaxBytes), true},
        {"no empty slot", MoBytes(kPairs, false, {1, 2, 3}), false},
        {"a size not prime", MoBytes(kPairs, false, {1, 0, 0, 0}), false},
        {"a slot past the entries", MoBytes(kPairs, false, {0, 5, 0}), false},
        {"a table past the end", MoBytes(kPairs, false, {0, 0, 0}).replace(27, 1, "\x7F"), false},
        {"larger than a catalogue may be", padded(MoCatalogue::kMaxBytes + 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsWholeMoFile(c.bytes), c.whole);
        // Parse and IsWholeMoFile have to agree on each case, so that a file judged whole also
        // loads.
        EXPECT_EQ(MoCatalogue::Parse(c.bytes).has_value(), c.whole);
    }
}

TEST(MoCatalogue, ReadsTheBuiltCatalogueAndNothingElse) {
    const std::optional<MoCatalogue> built =
        MoCatalogue::Read(TXRV_BINARY_DIR "/locale/pl/LC_MESSAGES/txrv.mo");
    ASSERT_TRUE(built.has_value());
    EXPECT_GT(built->size(), 50u);
    EXPECT_STREQ(built->Find("File not found"), "Nie znaleziono pliku");
    // A missing file and a readable one of another format both give no catalogue.
    EXPECT_FALSE(MoCatalogue::Read(TXRV_BINARY_DIR "/no-such.mo").has_value());
    EXPECT_FALSE(MoCatalogue::Read(TXRV_SOURCE_DIR "/po/pl.po").has_value());
}

}  // namespace
}  // namespace txrv::i18n
