/*
 * Checks how firms and their ledgers are found on disk and shown in the combos. ListFirms offers
 * subfolders that hold a .DFX file, ListLedgers offers the ledgers of one such folder and
 * preselects the largest, and the statement year is derived from the folder's name. Combo items
 * carry a leading blank: ComboText takes it off, FindItem expects it, and the settings tests store
 * a text in that form. The file tests share a fixture that gives them a working directory of their
 * own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "firms/combo_items.h"
#include "firms/firm_list.h"
#include "firms/ledger_list.h"
#include "firms/settings_file.h"
#include "platform/directory_search.h"
#include "platform/io_error.h"
#include "support/work_dir.h"

namespace txrv::firms {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The first character goes whatever it is, as "xY" shows, so a text without the blank would lose a
// letter. Empty text stays empty.
TEST(ComboText, DropsTheLeadingBlankAndKeepsTheRestWhole) {
    const std::pair<std::string, std::string> cases[] = {
        {" WELDAN20", "WELDAN20"},
        {"", ""},
        {" ", ""},
        {"xY", "Y"},
        {" " + std::string(252, 'a'), std::string(252, 'a')},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ComboText(text), expected) << text;
}

// Case is ignored but punctuation counts: " Weldan-20" comes before " WELDAN20" because the hyphen
// sorts before the digit 2.
TEST(ComboItems, SortIgnoresCaseAndFindsInAnyCase) {
    EXPECT_THAT(SortedItems({" b", " Weldan-20", " alfa", " WELDAN20", " Beta"}),
                ElementsAre(" alfa", " b", " Beta", " Weldan-20", " WELDAN20"));
}

TEST(ComboItems, TheExactItemWinsAndCaseAloneNeverPicksOneOfTwo) {
    // " Firma?24" twice: two folders whose names Windows-1250 cannot hold shown alike.
    const std::vector<std::string> items{" ALFA",    " Beta",     " FIRMA24",
                                         " Firma24", " Firma?24", " Firma?24"};
    // A single exact match wins, and a match by case alone counts when there is just one. "
    // firma24" fits items 2 and 3 equally and " Firma?24" is there twice, so both give -1 and no
    // folder is picked by chance. The leading blank is part of the match.
    const std::pair<const char*, int> cases[] = {
        {" beta", 1},    {" ALFA", 0},    {"beta", -1},     {"", -1},
        {" Firma24", 3}, {" FIRMA24", 2}, {" firma24", -1}, {" Firma?24", -1},
    };
    for (const auto& [text, position] : cases) EXPECT_EQ(FindItem(items, text), position) << text;
}

// The digits are joined across the whole name, so A2B1 reads as 21. The number is cut to 16 bits
// and 2000 is added to a result below 2000: 21 gives 2021, 1999 gives 3999, 70000 gives 4464, and
// 65536 gives 0 and so 2000.
TEST(DeriveStatementYear, FromTheDigitsOfTheFolderName) {
    const std::pair<const char*, int> cases[] = {
        {"WELDAN20", 2020}, {"Weldan-20", 2020}, {"Firma", 2000}, {"", 2000},
        {"X2021", 2021},    {"Y1999", 3999},     {"A2B1", 2021},  {"F70000", 4464},
        {"2000", 2000},     {"65535", 65535},    {"65536", 2000}, {"0001999", 3999},
    };
    for (const auto& [firm, year] : cases) EXPECT_EQ(DeriveStatementYear(firm), year) << firm;
    // 2147483648 overflows by its last digit: 214748364 is read.
    EXPECT_EQ(DeriveStatementYear("2147483648"), 214748364u & 0xFFFFu);
    // The largest signed 32-bit value is still read whole; its low 16 bits are 65535.
    EXPECT_EQ(DeriveStatementYear("2147483647"), 2147483647u & 0xFFFFu);
}

// The tests reach the directory through WorkDir's static helpers; the member is there to keep it
// for the length of the test.
class WorkingDirectory : public ::testing::Test {
  protected:
    WorkDir dir_;
};

// The firm combo's texts.
std::optional<std::vector<std::string>> FirmTexts() {
    const auto firms = ListFirms();
    // A failed listing stays nullopt, so the tests can tell it from a list without firms.
    if (!firms) return std::nullopt;
    std::vector<std::string> texts;
    for (const FirmItem& firm : *firms) texts.push_back(firm.item);
    return texts;
}

// The item preselected in the ledger combo.
std::optional<std::string> SelectedItem(const std::optional<LedgerList>& list) {
    // No list and no preselection both come out as nullopt; tests that care which it was look at
    // the list itself.
    if (!list || !list->selected) return std::nullopt;
    return list->items[*list->selected];
}

TEST_F(WorkingDirectory, FirmsAreFoldersWithLedgersSortedWithTheirBlank) {
    WorkDir::File("weldan20/INNY2010.DFX", "x");
    WorkDir::File("Alfa/A.dfx", "x");
    WorkDir::File("Beta/Nested/B.DFX", "x");  // a ledger one level down does not count
    WorkDir::File("Gamma/Podmiot1.TXT", "x");
    WorkDir::File("Plain.DFX", "x");
    WorkDir::File(".hidden/H.DFX", "x");
    WorkDir::File("Omega/Z.DFX", "x");
    // A folder whose own name ends in .DFX is no firm, since it holds no ledger.
    WorkDir::Folder("Folder.DFX");
    EXPECT_THAT(FirmTexts(), ::testing::Optional(ElementsAre(" Alfa", " Omega", " weldan20")));
}

// Names are UTF-8 on the disk side and Windows-1250 in the items. Looking the folder up in small
// letters also needs case folding for Ł, Ó and Ź, not just for ASCII.
TEST_F(WorkingDirectory, FirmWithPolishLettersInItsNameIsListedAndItsLedgersFound) {
    WorkDir::File(
        "\xC5\x81\xC3\xB3\x64\xC5\xBA"
        "20/L.DFX",
        "xy");  // "Łódź20" in UTF-8
    EXPECT_THAT(FirmTexts(), ::testing::Optional(ElementsAre(" \xA3\xF3\x64\x9F"
                                                             "20")));
    // In lower case: "łódź20".
    EXPECT_EQ(SelectedItem(ListLedgers(WorkDir::Utf8("\xC5\x82\xC3\xB3\x64\xC5\xBA"
                                                     "20"))),
              " L.DFX");
}

TEST_F(WorkingDirectory, FirmListOfAFolderWithoutFirms) {
    WorkDir::File("KPiR-XRV.xls");
    EXPECT_THAT(FirmTexts(), ::testing::Optional(IsEmpty()));
}

// One subfolder with a ledger makes a working directory, even with a stray ledger beside it.
// Ledgers lying directly in the folder make it a firm folder only when there is no such subfolder.
// A missing folder is answered like an empty one.
TEST_F(WorkingDirectory, KindOfFolderTellsAWorkingDirectoryFromAFirmFolder) {
    const struct {
        const char* what;
        std::vector<const char*> files;  // inside the folder asked about
        FolderKind kind;
    } cases[] = {
        {"firm folders", {"WELDAN20/A.DFX", "Alfa/Podmiot1.TXT"}, FolderKind::WorkingDirectory},
        {"firms and a stray ledger", {"WELDAN20/A.DFX", "B.dfx"}, FolderKind::WorkingDirectory},
        {"a firm folder", {"KPIR2024.dfx", "Podmiot1.TXT"}, FolderKind::FirmFolder},
        {"nothing", {}, FolderKind::NoFirms},
        {"the templates alone", {"KPiR-XRV.xls", "PiR-wPM.xls"}, FolderKind::NoFirms},
        {"folders without ledgers", {"Gamma/Podmiot1.TXT", "Beta/Nested/B.DFX"},
         FolderKind::NoFirms},
        {"a hidden firm", {".hidden/H.DFX"}, FolderKind::NoFirms},
    };
    for (const auto& c : cases) {
        // The cases share one working directory, so each gets a folder named after it.
        const std::string folder = std::string("case-") + c.what;
        WorkDir::Folder(folder);
        for (const char* file : c.files) WorkDir::File(folder + "/" + file, "x");
        EXPECT_EQ(KindOfFolder(folder), c.kind) << c.what;
    }
    EXPECT_EQ(KindOfFolder("no such folder"), FolderKind::NoFirms);
}

// The entity file is larger than the ledgers and must not be chosen.
TEST_F(WorkingDirectory, LedgersAreListedSortedAndTheLargestPreselected) {
    WorkDir::File("F/b.DFX", std::string(250, 'x'));
    WorkDir::File("F/A.DFX", std::string(750, 'x'));
    WorkDir::File("F/c.dfx", std::string(500, 'x'));
    WorkDir::File("F/Podmiot1.TXT", std::string(5000, 'x'));
    const auto list = ListLedgers("F");
    ASSERT_TRUE(list);
    EXPECT_THAT(list->items, ElementsAre(" A.DFX", " b.DFX", " c.dfx"));
    // Files and items run in parallel: entry 0 describes " A.DFX", the first after sorting, not
    // the first written.
    EXPECT_EQ(list->files[0].size, 750u);
    EXPECT_EQ(SelectedItem(list), " A.DFX");
}

TEST_F(WorkingDirectory, ASparseLedgerOf20GBIsListedAndPreselectedByItsSize) {
    WorkDir::File("F/A.DFX", std::string(250, 'x'));
    WorkDir::File("F/HUGE.DFX");
    std::filesystem::resize_file("F/HUGE.DFX", 20'000'000'000);  // a hole: nothing to read
    const auto list = ListLedgers("F");
    ASSERT_TRUE(list);
    EXPECT_EQ(SelectedItem(list), " HUGE.DFX");
    // The size needs 64 bits: cut to 32 it would read 2,820,130,816, which still beats 250 bytes,
    // so the preselection alone would not show the loss.
    EXPECT_EQ(list->files[1].size, 20'000'000'000u);
}

TEST_F(WorkingDirectory, OfLedgersOfEqualSizeTheFirstFoundIsPreselected) {
    for (const char* name : {"F/M.DFX", "F/K.DFX", "F/Z.DFX", "F/A.DFX"}) {
        WorkDir::File(name, std::string(500, 'x'));
    }
    WorkDir::File("F/S.DFX", std::string(250, 'x'));
    std::string first;
    // The order of a directory search is up to the file system, so the test asks the same kind of
    // search which of the 500-byte files comes first. That need not be " A.DFX", the first in the
    // sorted list.
    for (const auto& e : FindFiles("F\\*.DFX", kAttrAny)) {
        if (e.size == 500) {
            first = e.name;
            break;
        }
    }
    EXPECT_EQ(SelectedItem(ListLedgers("F")), " " + first);
}

// A preselected ledger must have a size above zero. A folder matching *.DFX is listed too, but
// does not qualify.
TEST_F(WorkingDirectory, EmptyLedgersAndFoldersAreListedButNeverPreselected) {
    WorkDir::File("F/A.DFX");
    WorkDir::File("F/B.DFX");
    WorkDir::Folder("F/Sub.DFX");
    const auto list = ListLedgers("f");  // the folder in another letter case
    ASSERT_TRUE(list);
    EXPECT_THAT(list->items, ElementsAre(" A.DFX", " B.DFX", " Sub.DFX"));
    EXPECT_EQ(list->selected, std::nullopt);
}

// Unlike ListFirms, which gives an empty list when it finds nothing, ListLedgers gives nullopt,
// for a folder without ledgers and for a missing one.
TEST_F(WorkingDirectory, NoLedgersNoList) {
    WorkDir::File("F/Podmiot1.TXT", "x");
    EXPECT_EQ(ListLedgers("F"), std::nullopt);
    EXPECT_EQ(ListLedgers("Missing"), std::nullopt);
}

// The line ends at the line break or at the byte 1A, the old DOS end-of-text mark. The leading
// blank is kept, and an empty file gives an empty line, not nullopt.
TEST_F(WorkingDirectory, SettingsFileReadsItsFirstLine) {
    const std::pair<std::string, std::string> cases[] = {
        {" WELDAN20", " WELDAN20"},
        {" WELDAN20\r\n Other", " WELDAN20"},
        {"", ""},
        {" A\x1A B", " A"},
    };
    for (const auto& [bytes, line] : cases) {
        WorkDir::File("TXRV.INI", bytes);
        EXPECT_EQ(ReadSettings(), line) << bytes;
    }
}

TEST_F(WorkingDirectory, SettingsFileMissingOrAFolderIsNotRead) {
    EXPECT_EQ(ReadSettings(), std::nullopt);
    WorkDir::Folder("TXRV.INI");
    EXPECT_EQ(ReadSettings(), std::nullopt);
}

TEST_F(WorkingDirectory, SettingsFileIsWrittenWithoutLineEnd) {
    WriteSettings(" WELDAN20");
    EXPECT_EQ(WorkDir::Read("TXRV.INI"), " WELDAN20");
    // Writing replaces the old content: nothing of the longer first text may remain.
    WriteSettings("");
    EXPECT_EQ(WorkDir::Read("TXRV.INI"), "");
}

TEST_F(WorkingDirectory, SettingsFileThatCannotBeWrittenThrows) {
    // A folder of the same name stands in the way, so the file cannot be opened for writing.
    WorkDir::Folder("TXRV.INI");
    EXPECT_THROW(WriteSettings(" WELDAN20"), IoError);
}

}  // namespace
}  // namespace txrv::firms
