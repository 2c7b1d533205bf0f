/*
 * Checks the message lookup from the catalogue's source to the texts shown. A small reader parses
 * pl.po into source and translation pairs, and each pair is compared with what LookUp returns
 * while the PolishLocale fixture has Polish switched on. Further tests cover the encodings of Tr
 * and TrUtf8, the fall-back to the source text and the pattern rules of Fill. The language is
 * state of the whole process, so the fixture sets it before a test and puts it back afterwards.
 */
#include "i18n/catalogue.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "i18n/tr.h"
#include "support/scoped_env.h"

namespace txrv::i18n {
namespace {

using testing::ScopedEnv;

// The quoted text of a .po line, unescaped.
std::string Unquoted(const std::string& line) {
    // The text runs from after the first quote to the character before the last one, which is
    // dropped unseen: the line has to end with its closing quote.
    const std::size_t open = line.find('"');
    std::string out;
    for (std::size_t at = open + 1; at + 1 < line.size(); ++at) {
        if (line[at] != '\\') {
            out += line[at];
            continue;
        }
        // The escaped character is consumed together with its backslash, so an escaped backslash
        // followed by n stays those two characters and does not become a line feed.
        const char next = line[++at];
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    return out;
}

// The (source, translation) pairs of a .po file, the header left out.
std::vector<std::pair<std::string, std::string>> Messages(const std::string& poFile) {
    std::ifstream in(poFile);
    std::vector<std::pair<std::string, std::string>> messages;
    std::string line;
    // The string that continuation lines extend. It points into the vector, which may move its
    // elements as it grows, so it is set anew after every emplace_back.
    std::string* into = nullptr;
    while (std::getline(in, line)) {
        // The trailing space matters: msgid_plural and msgstr[0] do not match and end the entry
        // like a blank line or a comment.
        if (line.starts_with("msgid ")) {
            messages.emplace_back(Unquoted(line), "");
            into = &messages.back().first;
        } else if (line.starts_with("msgstr ")) {
            messages.back().second = Unquoted(line);
            into = &messages.back().second;
        } else if (line.starts_with("\"") && into != nullptr) {
            *into += Unquoted(line);
        } else {
            into = nullptr;
        }
    }
    // Done after the whole file is read, because a long text also begins with an empty msgid and
    // gets its words from the lines below.
    std::erase_if(messages, [](const auto& m) { return m.first.empty(); });
    return messages;
}

// A multiset ignores the order, which a translation may change, but keeps the count: {1}{1}
// differs from {1}.
std::multiset<std::string> Placeholders(const std::string& text) {
    static const std::regex placeholder(R"(\{[0-9]+\})");
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder);
         it != std::sregex_iterator(); ++it) {
        found.insert(it->str());
    }
    return found;
}

#ifdef _WIN32
// There the language is taken from the environment, as the programs start.
class PolishLocale : public ::testing::Test {
  protected:
    void SetUp() override { UseUserLanguage(); }
    void TearDown() override {
        // The overrides end here, not in the destructor, which runs after TearDown:
        // UseUserLanguage must read the environment without them.
        language_.reset();
        locale_.reset();
        UseUserLanguage();
    }
    std::optional<ScopedEnv> locale_{std::in_place, "LC_ALL", "pl_PL.UTF-8"};
    std::optional<ScopedEnv> language_{std::in_place, "LANGUAGE", ""};
};
#else
class PolishLocale : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a missing locale gives
        // this one message and not a mismatch per text.
        ASSERT_NE(std::setlocale(LC_MESSAGES, "pl_PL.UTF-8"), nullptr)
            << "the locale pl_PL.UTF-8 is missing: tools/install-deps.sh generates it";
    }
    void TearDown() override { std::setlocale(LC_MESSAGES, "C"); }
};
#endif

// Every message of the catalogue, looked up as the programs look it up, is Polish: the
// catalogue is built, found from the build tree and read in UTF-8, and no translation drops
// or invents a value.
TEST_F(PolishLocale, EveryMessageOfTheCatalogueComesOutTranslated) {
    const auto messages = Messages(TXRV_SOURCE_DIR "/po/pl.po");
    // An unreadable file gives no messages, and the loop below would then pass without checking
    // anything.
    ASSERT_GT(messages.size(), 50u);
    for (const auto& [source, translation] : messages) {
        SCOPED_TRACE(source);
        EXPECT_FALSE(translation.empty());
        EXPECT_EQ(std::string(LookUp(source.c_str())), translation);
        EXPECT_EQ(Placeholders(translation), Placeholders(source));
    }
}

TEST_F(PolishLocale, TextsInsideTheProgramAreWindows1250) {
    // Windows-1250 has one byte for each Polish letter, here BF for ż and E6 for ć; UTF-8 takes
    // two.
    EXPECT_EQ(Tr("Cannot open {1}: {2}", "KPiR.xls", "x"), "Nie mo\xBFna otworzy\xE6 KPiR.xls: x");
    EXPECT_EQ(TrUtf8("Cannot open {1}: {2}", "KPiR.xls", "x"), "Nie można otworzyć KPiR.xls: x");
#ifndef _WIN32  // the C library's own catalogue
    EXPECT_EQ(SystemErrorText(ENOENT), "Nie ma takiego pliku ani katalogu");
#endif
}

TEST(SourceLanguage, WithoutALanguageTheSourceTextShows) {
#ifdef _WIN32
    // Set before UseUserLanguage, which takes the language from the environment.
    const ScopedEnv locale("LC_ALL", "C");
    UseUserLanguage();
#else
    ASSERT_NE(std::setlocale(LC_MESSAGES, "C"), nullptr);
#endif
    EXPECT_EQ(TrUtf8("Cannot open {1}: {2}", "a", 2), "Cannot open a: 2");
    EXPECT_EQ(TrUtf8("not in the catalogue"), "not in the catalogue");
}

TEST(Fill, PutsValuesWhereThePatternSays) {
    // Placeholders count from 1, so {0} and a number past the values stay as written. A value is
    // not searched again: a value of "{2}" comes out as it is. All digits are read, so {12} is the
    // twelfth value and not the first followed by a 2.
    const struct {
        const char* pattern;
        std::vector<std::string_view> values;
        const char* filled;
    } cases[] = {
        {"{1} i {2}", {"a", "b"}, "a i b"},
        {"{2} przed {1}", {"a", "b"}, "b przed a"},
        {"{1}{1}", {"x"}, "xx"},
        {"bez {3} i {0}", {"a", "b"}, "bez {3} i {0}"},
        {"{} {x} {1", {"a"}, "{} {x} {1"},
        {"wartość {1}", {"{2}"}, "wartość {2}"},
        {"{12}", std::vector<std::string_view>(12, "v"), "v"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(Fill(c.pattern, c.values), c.filled);
    }
}

}  // namespace
}  // namespace txrv::i18n
