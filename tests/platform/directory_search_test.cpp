/*
 * Checks wildcard matching, folder listing by pattern and attribute mask, and the search for a
 * path's spelling on disk. Fixture tests create real entries under relative names, so they depend
 * on the WorkDir member having made its folder the current one. Patterns and the names found are
 * Windows-1250 bytes, while names on disk and the paths given to ResolveCase are UTF-8, so the
 * same letter is spelled with different bytes on each side.
 */
#include "platform/directory_search.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/current_directory.h"
#include "platform/native_path.h"
#include "support/work_dir.h"

namespace txrv {
namespace {

using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

struct MatchCase {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(WildcardMatches, Table) {
    // "*.*" takes every name, even one without a dot or an empty one, but "*.DFX" insists on the
    // dot, so "ADFX" fails. A "?" stands for exactly one character in these rows. For "a*b*c" the
    // stars can take "X" and "YbZ" of "aXbYbZc"; without the final c no split works.
    const MatchCase cases[] = {
        {"*.DFX", "INNY2010.DFX", true},
        {"*.DFX", "inny2010.dfx", true},
        {"*.dfx", "A.DFX", true},
        {"*.DFX", "A.DFXX", false},
        {"*.DFX", "ADFX", false},
        {"*.DFX", ".DFX", true},
        {"*.*", "WELDAN20", true},
        {"*.*", "a.b.c", true},
        {"*.*", "", true},
        {"*", "anything", true},
        {"?.xls", "a.xls", true},
        {"?.xls", "ab.xls", false},
        {"K*R-*.xls", "KPiR-2020-Firma.xls", true},
        {"KPiR-XRV.xls", "kpir-xrv.XLS", true},
        {"KPiR-XRV.xls", "KPiR-XRV.xlsx", false},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},
        // Polish letters fold too: Ł (A3) and ł (B3), Ą (A5) and ą (B9).
        {"\xA3\xA5*", "\xB3\xB9ka", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
        EXPECT_EQ(WildcardMatches(c.pattern, c.name), c.matches);
    }
}

class DirectorySearch : public ::testing::Test {
  protected:
    WorkDir dir_;
};

// Keeps the order of the entries, which the listing-order test relies on.
std::vector<std::string> Names(const std::vector<DirectoryEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    return names;
}

TEST_F(DirectorySearch, MaskDecidesWhichKindsOfEntryAreFound) {
    WorkDir::File("plain.txt", "abc");
    WorkDir::File("locked.txt", "x");
    // Without write permission the file counts as read-only, yet the archive mask alone must still
    // find it.
    chmod("locked.txt", 0444);
    WorkDir::File(".hidden", "hh");
    WorkDir::Folder("Folder");
    WorkDir::Folder(".git");

    EXPECT_THAT(
        Names(FindFiles("*.*", kAttrAny)),
        UnorderedElementsAre(".", "..", "plain.txt", "locked.txt", ".hidden", "Folder", ".git"));
    EXPECT_THAT(Names(FindFiles("*.*", kAttrArchive)),
                UnorderedElementsAre("plain.txt", "locked.txt"));
    // Hidden entries need their own bit, so ".git" stays out although folders are asked for; "."
    // and ".." stay out as well.
    EXPECT_THAT(Names(FindFiles("*", kAttrDirectory | kAttrArchive)),
                UnorderedElementsAre("plain.txt", "locked.txt", "Folder"));
    // ".git" is both hidden and a folder, so the hidden bit alone does not bring it in.
    EXPECT_THAT(Names(FindFiles("*", kAttrHidden | kAttrArchive)),
                UnorderedElementsAre("plain.txt", "locked.txt", ".hidden"));
}

TEST_F(DirectorySearch, EntriesCarrySizeAndAttributes) {
    WorkDir::File("A.DFX", std::string(500, 'x'));
    WorkDir::File("ro.DFX", "12");
    chmod("ro.DFX", 0444);
    WorkDir::Folder("B.DFX");
    auto entries = FindFiles("*.dfx", kAttrAny);
    // The listing order is up to the file system, so the entries are sorted before being checked
    // by index. Upper case sorts first by byte value: A.DFX, B.DFX, ro.DFX.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "A.DFX");
    EXPECT_EQ(entries[0].size, 500u);
    EXPECT_EQ(entries[0].attributes, kAttrArchive);
    EXPECT_EQ(entries[1].name, "B.DFX");
    EXPECT_EQ(entries[1].size, 0u);
    EXPECT_EQ(entries[1].attributes, kAttrDirectory);
    EXPECT_EQ(entries[2].attributes, kAttrArchive | kAttrReadOnly);
}

TEST_F(DirectorySearch, FolderOfThePatternIsFoundInAnyLetterCase) {
    WorkDir::File("WELDAN20/INNY2010.DFX", "r");
    WorkDir::File("WELDAN20/Podmiot1.TXT", "p");
    EXPECT_THAT(Names(FindFiles("weldan20\\*.DFX", kAttrAny)),
                UnorderedElementsAre("INNY2010.DFX"));
    EXPECT_TRUE(AnyFileMatches("WELDAN20\\*.DFX"));
    EXPECT_FALSE(AnyFileMatches("WELDAN20\\*.XLS"));
    // A missing folder means no match, not an exception.
    EXPECT_FALSE(AnyFileMatches("MISSING\\*.DFX"));
}

TEST_F(DirectorySearch, ComesInTheOrderTheFolderListsThem) {
    for (const char* n : {"c.DFX", "a.DFX", "b.DFX", "e.DFX", "d.DFX"}) WorkDir::File(n, "x");
    std::vector<std::string> listed;
    // The expected order is read from the same unchanged folder, since no fixed order could be
    // written here. Sorting inside FindFiles would break this test wherever the disk lists
    // otherwise.
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        listed.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(Names(FindFiles("*.DFX", kAttrArchive)), listed);
}

TEST_F(DirectorySearch, NamesOnDiskAreUtf8AndComeBackAsWindows1250) {
    // The d is written as \x64 because a plain d is a hex digit and would be read as part of the
    // escape before it.
    WorkDir::File("\xC5\x81\xC3\xB3\x64\xC5\xBA.xls");  // "Łódź.xls" in UTF-8
    EXPECT_THAT(Names(FindFiles("*.xls", kAttrAny)), UnorderedElementsAre("\xA3\xF3\x64\x9F.xls"));
    EXPECT_TRUE(AnyFileMatches("\xB3\xF3\x64\x9F.XLS"));  // lower-case ł
}

#ifndef _WIN32
// Names on disk are bytes here: any of them, UTF-8 or not.
TEST_F(DirectorySearch, NamesOutsideWindows1250AreShownAlikeButKeptApart) {
    // "Firmaα24", "Firmaβ24", and bytes that are no UTF-8 at all.
    const std::vector<std::string> onDisk{
        "Firma\xCE\xB1"
        "24",
        "Firma\xCE\xB2"
        "24",
        "Firma\xFF\xFE"
        "24"};
    for (const std::string& name : onDisk) WorkDir::Folder(name);
    std::vector<std::string> natives;
    for (const DirectoryEntry& entry : FindFiles("F*", kAttrAny)) {
        // Only the common start is checked in the shown name, because the characters after it have
        // no Windows-1250 form. The native path must keep the exact bytes, or the three folders
        // could not be told apart.
        EXPECT_EQ(entry.name.substr(0, 5), "Firma");
        natives.push_back(entry.native.native());
    }
    EXPECT_THAT(natives, UnorderedElementsAreArray(onDisk));
}
#endif

// Where nothing is resolved, `found` repeats `asked`: the path comes back as it was given.
struct ResolveCaseRow {
    const char* title;
    const char* asked;
    const char* found;
};

#ifndef _WIN32
// Two names that differ only in letter case, and "?" in a name, exist only on this disk.
TEST_F(DirectorySearch, ResolveCaseTakesOnlyTheOneEntryMeant) {
    // The literal is split so that the digits 24 are not read as part of the hex escape.
    WorkDir::File(
        "Firma\xCE\xB1"
        "24/A.DFX");                                      // "Firmaα24"
    WorkDir::File("\xC5\x81\xC3\xB3\x64\xC5\xBA/B.DFX");  // "Łódź"
    WorkDir::File("Twin/x");
    WorkDir::File("TWIN/x");
    WorkDir::File("Firma?24/C.DFX");
    const ResolveCaseRow cases[] = {
        {"exact spelling",
         "Firma\xCE\xB1"
         "24/A.DFX",
         "Firma\xCE\xB1"
         "24/A.DFX"},
        {"other case of a whole name", "\xC5\x82\xC3\xB3\x64\xC5\xBA/b.dfx",
         "\xC5\x81\xC3\xB3\x64\xC5\xBA/B.DFX"},
        {"a name Windows-1250 lacks is not looked for",
         "firma\xCE\xB1"
         "24",
         "firma\xCE\xB1"
         "24"},
        {"the shown name finds no other entry", "firma?24/c.dfx", "Firma?24/C.DFX"},
        {"two entries match: neither is taken", "twin", "twin"},
        {"missing", "Nothing/A.DFX", "Nothing/A.DFX"},
    };
    for (const auto& c : cases) {
        // Folder and file name are each resolved, so "łódź/b.dfx" becomes "Łódź/B.DFX". "twin"
        // fits both Twin and TWIN and is returned unchanged. The "?" is an ordinary character
        // here, not a wildcard: it leads to the folder really named with one, not to "Firmaα24".
        EXPECT_EQ(ResolveCase(c.asked), std::filesystem::path(c.found)) << c.title;
    }
}
#endif

TEST_F(DirectorySearch, CurrentDirectoryIsTheWorkingDirectory) {
    EXPECT_EQ(CurrentDirectory(), std::filesystem::current_path().string());
}

TEST_F(DirectorySearch, EmptyNamePatternFindsNothing) {
    // With a file present, the empty result comes from the empty pattern and not from an empty
    // folder.
    WorkDir::File("x.txt");
    EXPECT_TRUE(FindFiles("", kAttrAny).empty());
    EXPECT_TRUE(FindFiles("folder\\", kAttrAny).empty());
}

}  // namespace
}  // namespace txrv
