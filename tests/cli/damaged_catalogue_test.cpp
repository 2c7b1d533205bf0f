// txrv-cli installed beside a damaged Polish catalogue: it runs in English and says once where
// the catalogue is and that it is damaged; beside a whole one it speaks Polish.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as stored. A file that cannot be opened reads as an empty string,
// which the test's size check catches.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads four bytes as a little-endian number, highest byte first: 78 56 34 12 gives 0x12345678.
// The cast stops bytes from 0x80 up being sign-extended into the bits already gathered. The caller
// must keep at + 3 inside the text.
std::uint32_t WordAt(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// Works on its own copy, so the good catalogue stays intact for the next case. The length does not
// change, only the four bytes, lowest first as WordAt reads them.
std::string WithWord(std::string bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> 8 * i);
    return bytes;
}

// An installation of txrv-cli of its own: <prefix>/bin and <prefix>/share/locale.
class Installed {
  public:
    // Makes the catalogue's folder but not the catalogue: each case writes that itself, and an
    // ofstream creates no folders.
    Installed() : prefix_(MakeTempFolder("txrv-catalogue-")) {
        fs::create_directories(prefix_ / "bin");
        fs::create_directories(Catalogue().parent_path());
        fs::copy_file(TXRV_BINARY_DIR "/cli/txrv-cli", prefix_ / "bin/txrv-cli");
    }
    ~Installed() {
        // With an error code remove_all reports failure there instead of throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(prefix_, ec);
    }
    fs::path Catalogue() const { return prefix_ / "share/locale/pl/LC_MESSAGES/txrv.mo"; }

    // What it writes (both streams) for "fill --help" under a Polish locale; fails the test
    // unless it ends well.
    std::string Help() const {
        const std::string command =
            "LC_ALL=pl_PL.UTF-8 " + (prefix_ / "bin/txrv-cli").string() + " fill --help 2>&1";
        std::string out;
        FILE* pipe = popen(command.c_str(), "r");
        std::array<char, 4096> buffer;
        // Reads to the end of the output before pclose, so the program is never left writing to a
        // closed pipe.
        while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
            out.append(buffer.data(), n);
        // pclose waits for the program and returns a wait status, not an exit code, hence the
        // macros below.
        const int status = pclose(pipe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        return out;
    }

  private:
    fs::path prefix_;
};

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(DamagedCatalogue, IsNotUsedAndIsNamedOnceAWholeOneIs) {
    const std::string good = ReadBytes(TXRV_BINARY_DIR "/locale/pl/LC_MESSAGES/txrv.mo");
    // Stops here if the build's catalogue is absent, before the header words are read from an
    // empty string.
    ASSERT_GT(good.size(), 1000u);
    const std::uint32_t count = WordAt(good, 8), originals = WordAt(good, 12),
                        translations = WordAt(good, 16), hashSize = WordAt(good, 20),
                        hashAt = WordAt(good, 24);
    // Each slot takes four bytes, and the case cut at hashAt + 8 keeps two of them, so a table of
    // two slots or fewer would not be cut at all.
    ASSERT_GT(hashSize, 2u) << "the hash table is what gettext looks up through";
    // A table entry is eight bytes, a length and then an offset. Skipping count - 1 entries and 4
    // bytes more reaches the last translation's offset, so the cut at lastString + 2 leaves two
    // bytes of that text.
    const std::uint32_t lastString = WordAt(good, translations + 8 * (count - 1) + 4);
    // Every damaged case is derived from the good bytes, either shortened or with one header,
    // table or hash word replaced, so each one exercises a single kind of damage. The offsets come
    // from the file itself and stay right when translations are added.
    const struct {
        const char* what;
        std::string bytes;
        bool used;
    } cases[] = {
        {"whole", good, true},
        {"empty", "", false},
        {"cut in its header", good.substr(0, 20), false},
        {"cut in its tables", good.substr(0, originals + 8 * count + 4), false},
        {"cut in its hash table", good.substr(0, hashAt + 8), false},
        {"cut in its strings", good.substr(0, good.size() / 2), false},
        {"cut in its last string", good.substr(0, lastString + 2), false},
        {"another magic", WithWord(good, 0, 0x12345678), false},
        {"another revision", WithWord(good, 4, 1), false},
        // As many entries as the file has bytes: their tables cannot fit, whatever the texts are.
        {"more entries than it holds",
         WithWord(good, 8, static_cast<std::uint32_t>(good.size())), false},
        {"originals past the end", WithWord(good, 12, 0xFFFFFF00), false},
        {"a string past the end", WithWord(good, originals + 4, 0x7FFFFFF0), false},
        {"a length past the end", WithWord(good, translations, 0xFFFFFFFF), false},
        {"a hash table past the end", WithWord(good, 24, static_cast<std::uint32_t>(good.size())),
         false},
        {"a hash slot past the entries", WithWord(good, hashAt, count + 7), false},
    };
    const Installed installed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The inner block closes the stream, so the whole catalogue is on disk before the
            // program starts. Truncating removes what a longer earlier case left.
            std::ofstream out(installed.Catalogue(), std::ios::binary | std::ios::trunc);
            out << c.bytes;
        }
        const std::string out = installed.Help();
        // The counts are exact in both directions: a damaged catalogue must give the English line
        // once, the Polish one not at all and the notice once, which also rules out a mix of
        // languages or a repeated notice.
        EXPECT_EQ(Count(out, "Wypełnij zestawienie firmy"), c.used ? 1u : 0u) << out;
        EXPECT_EQ(Count(out, "Fill a firm's statement"), c.used ? 0u : 1u) << out;
        EXPECT_EQ(Count(out, "The message catalogue " + installed.Catalogue().string() +
                                 " is damaged, so texts are shown in English; reinstall TXRV to "
                                 "repair it.\n"),
                  c.used ? 0u : 1u)
            << out;
    }
}

}  // namespace
