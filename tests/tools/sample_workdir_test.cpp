#include "tools/sample_workdir/sample_workdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "calendar/month_ends.h"
#include "firms/entity_file.h"
#include "firms/statement_names.h"
#include "ledger/revenue_totals.h"
#include "ledger/tax_book_totals.h"
#include "support/temp_folder.h"
#include "text/windows1250.h"
#include "tools/sample_workdir/mazovia_text.h"

namespace txrv {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every regular file below dir, by its path relative to dir, with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), dir).string()] = ReadBytes(entry.path());
    }
    return files;
}

// The year the firm folder's digits give: 2000 + the number they form.
unsigned YearOfFolder(const std::string& folder) {
    unsigned digits = 0;
    for (char c : folder)
        if (c >= '0' && c <= '9') digits = digits * 10 + static_cast<unsigned>(c - '0');
    return digits < 2000 ? digits + 2000 : digits;
}

class SampleWorkDirTest : public ::testing::Test {
  protected:
    void SetUp() override { root_ = MakeTempFolder("txrv-sample-workdir-"); }
    void TearDown() override { fs::remove_all(root_); }

    fs::path Write(const std::string& name) {
        WriteSampleWorkDir(root_ / name, fs::path(TXRV_SOURCE_DIR) / "templates");
        return root_ / name;
    }

    fs::path root_;
};

TEST_F(SampleWorkDirTest, WritesFirmFoldersLedgersEntityFilesAndTemplates) {
    const fs::path dir = Write("work");
    const std::vector<SampleFirm> firms = SampleFirms();
    ASSERT_GE(firms.size(), 3u);
    for (const char* name : kSampleTemplates) {
        EXPECT_EQ(ReadBytes(dir / name), ReadBytes(fs::path(TXRV_SOURCE_DIR) / "templates" / name))
            << name;
    }
    EXPECT_FALSE(fs::exists(dir / "TXRV.INI"));
    bool someEmptyLedger = false;
    for (const SampleFirm& firm : firms) {
        SCOPED_TRACE(firm.Folder);
        EXPECT_EQ(YearOfFolder(firm.Folder), firm.StatementYear);
        ASSERT_TRUE(fs::is_directory(dir / firm.Folder));
        EXPECT_TRUE(fs::is_regular_file(dir / firm.Folder / "Podmiot1.TXT"));
        ASSERT_GE(firm.Ledgers.size(), 2u);
        std::uintmax_t largest = 0;
        for (const SampleLedger& ledger : firm.Ledgers) {
            const std::uintmax_t size = fs::file_size(dir / firm.Folder / ledger.Name);
            EXPECT_EQ(size, ledger.Entries.size() * 250) << ledger.Name;
            if (&ledger == &firm.Ledgers.front())
                largest = size;
            else
                EXPECT_LT(size, largest) << ledger.Name << " is not smaller than the first";
            someEmptyLedger = someEmptyLedger || size == 0;
        }
    }
    EXPECT_TRUE(someEmptyLedger);
}

TEST_F(SampleWorkDirTest, EntityFilesAreMazoviaWithCrLfLinesAndTheKeyColumns) {
    const fs::path dir = Write("work");
    for (const SampleFirm& firm : SampleFirms()) {
        SCOPED_TRACE(firm.Folder);
        const std::string bytes = ReadBytes(dir / firm.Folder / "Podmiot1.TXT");
        EXPECT_EQ(bytes, firm.EntityFile);
        // No UTF-8 lead bytes: the Polish letters are single Mazovia bytes.
        for (unsigned char c : bytes) EXPECT_TRUE(c < 0xC3 || c > 0xC5) << std::hex << int(c);
        // The name is there in its Mazovia form.
        std::string name = firm.EntityName;
        std::erase(name, ',');
        EXPECT_NE(bytes.find(ToMazovia(name).substr(0, 12)), std::string::npos);
        // Every line ends in CR LF; a lone LF or CR does not occur.
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            if (bytes[at] == '\n') {
                EXPECT_TRUE(at > 0 && bytes[at - 1] == '\r') << "LF without CR at " << at;
            }
            if (bytes[at] == '\r') {
                EXPECT_TRUE(at + 1 < bytes.size() && bytes[at + 1] == '\n') << "CR alone at " << at;
            }
        }
        // The tax number is characters 9 to 28 of its line; the name follows "PNa=".
        const std::size_t nip = bytes.find("NIP");
        ASSERT_NE(nip, std::string::npos);
        EXPECT_EQ(bytes.substr(nip + 8, firm.EntityNip.size() + 2), firm.EntityNip + "\r\n");
        EXPECT_NE(bytes.find("PNa="), std::string::npos);
    }
}

// The window's own entity-file reader finds the name and the tax number.
TEST_F(SampleWorkDirTest, EntityFilesReadBackAsTheFirmsNameAndNip) {
    const fs::path dir = Write("work");
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    for (const SampleFirm& firm : SampleFirms()) {
        SCOPED_TRACE(firm.Folder);
        const auto details = firms::ReadEntityFile(firm.Folder);
        ASSERT_TRUE(details.has_value());
        EXPECT_EQ(Windows1250ToUtf8(details->name), firm.EntityName);
        EXPECT_EQ(details->nip, firm.EntityNip);
    }
    fs::current_path(before);
}

// Copies for a working directory of many firms keep their year and read back under
// names of their own, which give statement names of their own; the first four are the
// usual ones.
TEST_F(SampleWorkDirTest, ManyFirmsHaveFoldersAndNamesOfTheirOwn) {
    const fs::path dir = root_ / "many";
    const std::vector<SampleFirm> firms =
        WriteSampleWorkDir(dir, fs::path(TXRV_SOURCE_DIR) / "templates", 9);
    ASSERT_EQ(firms.size(), 9u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(firms[i].Folder, SampleFirms()[i].Folder);
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    std::set<std::string> folders, names;
    for (const SampleFirm& firm : firms) {
        SCOPED_TRACE(firm.Folder);
        EXPECT_EQ(YearOfFolder(firm.Folder), firm.StatementYear);
        const auto details = firms::ReadEntityFile(firm.Folder);
        ASSERT_TRUE(details.has_value());
        EXPECT_EQ(Windows1250ToUtf8(details->name), firm.EntityName);
        folders.insert(firm.Folder);
        names.insert(firms::ProposeStatementNames(firm.StatementYear, details->name).taxBook);
    }
    fs::current_path(before);
    EXPECT_EQ(folders.size(), 9u);
    EXPECT_EQ(names.size(), 9u);
}

TEST(MazoviaText, PolishLettersGetTheirMazoviaCodes) {
    EXPECT_EQ(ToMazovia("ąćęłńóśżźĄĆĘŁŃÓŚŻŹ"),
              "\x86\x8D\x91\x92\xA4\xA2\x9E\xA7\xA6\x8F\x95\x90\x9C\xA5\xA3\x98\xA1\xA0");
    EXPECT_EQ(ToMazovia("Firma Handlowa Łódź"),
              "Firma Handlowa \x9C\xA2"
              "d\xA6");
    EXPECT_THROW(ToMazovia("€"), std::invalid_argument);
}

TEST_F(SampleWorkDirTest, TwoRunsWriteTheSameBytes) {
    const auto first = Snapshot(Write("first"));
    const auto second = Snapshot(Write("second"));
    EXPECT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second);
    // A second run over the same folder leaves it as the first run wrote it.
    EXPECT_TRUE(Snapshot(Write("first")) == first);
}

// The ledgers hold what the statements need: every rate column of the revenue
// register, the tax-book columns, both inventories and the "19" record.
TEST_F(SampleWorkDirTest, LedgersFillTheStatements) {
    const fs::path dir = Write("work");
    bool anyRate[6] = {};
    bool anyMove = false;
    for (const SampleFirm& firm : SampleFirms()) {
        SCOPED_TRACE(firm.Folder);
        const fs::path ledger = dir / firm.Folder / firm.Ledgers.front().Name;
        const MonthEnds ends = BuildMonthEnds(firm.StatementYear);
        const RevenueTotals revenue = AddUpRevenue(ledger, ends);
        for (int column = 0; column < 6; ++column)
            for (int month = 0; month < 12; ++month)
                anyRate[column] = anyRate[column] || revenue.at[month][column] != 0;
        const TaxBookTotals book = AddUpTaxBook(ledger, ends, 12);
        bool anyBook = false;
        for (int month = 0; month < 12; ++month)
            for (int column = 0; column < 8; ++column)
                anyBook = anyBook || book.at[month][column] != 0;
        if (!anyBook) continue;  // the lump-sum firm keeps no tax book
        EXPECT_NE(book.YearStartSum, 0);
        EXPECT_NE(book.PeriodLastAmount, 0);
        EXPECT_NE(book.Code19Sum, 0);
        // Column 14 moved into 13: the two are equal in every month.
        bool moved = true, any14 = false;
        for (int month = 0; month < 12; ++month) {
            moved = moved && book.at[month][6] == book.at[month][7];
            any14 = any14 || book.at[month][7] != 0;
        }
        anyMove = anyMove || (moved && any14);
    }
    for (int column = 0; column < 6; ++column)
        EXPECT_TRUE(anyRate[column]) << "rate column " << column + 1;
    EXPECT_TRUE(anyMove);
}

}  // namespace
}  // namespace txrv
