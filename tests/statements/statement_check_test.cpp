// The check reads back exactly the cells a fill writes, and leaves the statement as it was.
#include "statements/statement_check.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "calendar/month_ends.h"
#include "ledger/revenue_totals.h"
#include "ledger/tax_book_totals.h"
#include "statement_fixture.h"
#include "statements/title_search.h"
#include "support/work_dir.h"

namespace txrv::statements::testing {
namespace {

const std::vector<LedgerEntry> kLedger = {
    EntryOn("-07", "150124", 1000.5),       EntryOn("-08", "100224", 1.0L / 3),
    EntryOn("-10", "120424", 250),          EntryOn("-14", "150524", 7),
    EntryOn("-17-I", "010124", -500),       EntryOn("-17-I", "150324", 300),
    EntryOn("19", "100224", 123.25),        EntryOn("-0 -20", "020124", 1200.25),
    EntryOn("-0 -5.5", "300424", 10, true),
};

class StatementCheckTest : public StatementTest {
  protected:
    void SetUp() override {
        StatementTest::SetUp();
        UseLedger(kLedger);
        workbook_.SetText(4, 2, "Zestawienie za rok 2019");
    }

    // Checks the statement of that name against LEDGER.DFX for 2024, counting in `asked` each
    // time the check asks for the office.
    CheckOutcome CheckNamed(const std::string& name, int& asked) {
        CheckRequest request;
        request.firmFolder = folder_;
        request.ledgerFile = "LEDGER.DFX";
        request.statementName = name;
        request.statementYear = 2024;
        return CheckStatement(
            [&]() -> office::Application& {
                ++asked;
                return *app_;
            },
            request);
    }

    std::vector<FigureValue> TaxBookNow(std::uint16_t monthLimit = 12) const {
        return TaxBookFigures(AddUpTaxBook(context_.ledgerFile, BuildMonthEnds(2024), monthLimit));
    }

    // The cells of the differences, as addresses.
    static std::vector<std::string> Cells(const std::vector<CellDifference>& differences) {
        std::vector<std::string> cells;
        for (const auto& d : differences) cells.push_back(CellAddress(d.cell.row, d.cell.column));
        return cells;
    }
};

TEST_F(StatementCheckTest, WhatAFillWritesReadsBackTheSame) {
    ASSERT_EQ(WriteTaxBookSheet(*app_, context_, 12), TaxBookOutcome::Written);
    spreadsheet_.ClearCalls();
    EXPECT_TRUE(CompareFigures(*app_, TaxBookNow()).empty());
    // The 72 monthly cells and J42, J48, J65: every cell a fill wrote a figure into.
    EXPECT_EQ(spreadsheet_.CallsStartingWith("Value(").size(), 75u);

    WriteRevenueSheet(*app_, context_);
    EXPECT_TRUE(CompareFigures(
                    *app_, RevenueFigures(AddUpRevenue(context_.ledgerFile, BuildMonthEnds(2024))))
                    .empty());
}

TEST_F(StatementCheckTest, DifferencesAreExactAndAnEmptyCellIsZero) {
    ASSERT_EQ(WriteTaxBookSheet(*app_, context_, 12), TaxBookOutcome::Written);
    workbook_.Set(8, 3, office::CellValue::Double(1000.5000000000001));  // C8: the next double
    workbook_.Set(10, 3, office::CellValue::Text(""));                   // C10 was empty: still 0
    workbook_.Set(12, 6, office::CellValue::Double(0));                  // F12 empty: 0 is the same
    workbook_.Set(65, 10, office::CellValue::Text("abc"));               // J65: no number
    const std::vector<CellDifference> differences = CompareFigures(*app_, TaxBookNow());
    EXPECT_EQ(Cells(differences), (std::vector<std::string>{"C8", "J65"}));
    ASSERT_EQ(differences.size(), 2u);
    EXPECT_EQ(differences[0].cell.month, 1);
    EXPECT_EQ(differences[0].cell.ledgerColumn, 7);
    EXPECT_EQ(differences[0].saved, 1000.5000000000001);
    EXPECT_EQ(differences[0].now, 1000.5);
    EXPECT_FALSE(differences[1].saved.has_value());
    EXPECT_EQ(differences[1].savedText, "abc");
    EXPECT_EQ(differences[1].now, 123.25);
    EXPECT_EQ(differences[1].cell.ledgerColumn, kCode19Group);

    // Filled up to March, checked up to December: April's column 10 and May's column 14
    // (moved into 13) differ.
    ASSERT_EQ(WriteTaxBookSheet(*app_, context_, 3), TaxBookOutcome::Written);
    EXPECT_EQ(Cells(CompareFigures(*app_, TaxBookNow())), (std::vector<std::string>{"F14", "I16"}));
}

TEST_F(StatementCheckTest, ASavedStatementIsOpenedReadOnlyAndClosed) {
    ASSERT_EQ(WriteTaxBookSheet(*app_, context_, 12), TaxBookOutcome::Written);
    const std::string path = "/work/KPiR-2024-Firma.xls";
    office::MemoryWorkbook& file = spreadsheet_.AddFile(path);
    file.cells = workbook_.cells;
    file.Set(14, 6, office::CellValue::Double(1));
    spreadsheet_.ClearCalls();

    const StatementCheck check = CheckSavedStatement(*app_, path, TaxBookNow());
    EXPECT_EQ(Cells(check.differences), (std::vector<std::string>{"F14"}));
    EXPECT_FALSE(check.openInOffice);
    EXPECT_EQ(spreadsheet_.CallsStartingWith("OpenReadOnly"),
              (std::vector<std::string>{"OpenReadOnly(" + path + ")"}));
    EXPECT_EQ(spreadsheet_.CallsStartingWith("Close").size(), 1u);
    EXPECT_TRUE(spreadsheet_.CallsStartingWith("SetCell").empty());
    EXPECT_TRUE(spreadsheet_.CallsStartingWith("SaveAs").empty());
    EXPECT_EQ(spreadsheet_.OpenWorkbooks().size(), 1u);

    // A read that fails still closes it.
    spreadsheet_.FailOn("Value", "the office went away", 5);
    EXPECT_THROW(CheckSavedStatement(*app_, path, TaxBookNow()), office::SpreadsheetError);
    EXPECT_EQ(spreadsheet_.CallsStartingWith("Close").size(), 2u);
    EXPECT_EQ(spreadsheet_.OpenWorkbooks().size(), 1u);
}

// What is on disk is checked: a copy the office holds open, changed since or left half filled
// by a run that broke off, is neither read nor closed.
TEST_F(StatementCheckTest, AStatementOpenInTheOfficeIsReadFromDiskAndLeftOpen) {
    ASSERT_EQ(WriteTaxBookSheet(*app_, context_, 12), TaxBookOutcome::Written);
    workbook_.path = "/work/Statement.xls";
    office::MemoryWorkbook& file = spreadsheet_.AddFile(workbook_.path);
    file.cells = workbook_.cells;
    workbook_.Set(8, 3, office::CellValue::Double(1));  // changed in the office, not saved
    workbook_.modified = true;
    spreadsheet_.ClearCalls();
    const StatementCheck check = CheckSavedStatement(*app_, workbook_.path, TaxBookNow());
    EXPECT_TRUE(check.differences.empty());
    EXPECT_TRUE(check.openInOffice);
    EXPECT_EQ(spreadsheet_.CallsStartingWith("OpenReadOnly").size(), 1u);
    EXPECT_EQ(spreadsheet_.CallsStartingWith("Close").size(), 1u);
    ASSERT_EQ(spreadsheet_.OpenWorkbooks().size(), 1u);
    EXPECT_EQ(spreadsheet_.OpenWorkbooks()[0]->Text(8, 3), "1");
}

// A fill writes numbers; a figure kept as text is a difference however it reads, since the
// sheet's sums pass it by.
TEST_F(StatementCheckTest, FigureKeptAsTextDiffers) {
    ASSERT_EQ(WriteTaxBookSheet(*app_, context_, 12), TaxBookOutcome::Written);
    workbook_.Set(8, 3, office::CellValue::Text("1000.5"));
    workbook_.Set(10, 3, office::CellValue::Text(""));  // an empty text is an empty cell: 0
    const std::vector<CellDifference> differences = CompareFigures(*app_, TaxBookNow());
    ASSERT_EQ(Cells(differences), (std::vector<std::string>{"C8"}));
    EXPECT_FALSE(differences[0].saved.has_value());
    EXPECT_EQ(differences[0].savedText, "1000.5");
}

// What lies under the statement's name is said for what it is, before the office is asked.
TEST_F(StatementCheckTest, WhatIsNoSavedStatementIsSaidForWhatItIs) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    std::filesystem::create_directory("Folder.xls");
#ifndef _WIN32
    ASSERT_EQ(mkfifo("Fifo.xls", 0600), 0);
#endif
    std::ofstream("Empty.xls").flush();
    const struct {
        std::string name;
        CheckStatus status;
        std::string says;
    } cases[] = {
        {"Missing.xls", CheckStatus::Missing, "is not in the working directory"},
        {"Folder.xls", CheckStatus::Error, "is a folder"},
#ifdef _WIN32
        {"Nul.xls", CheckStatus::Error, "is not an ordinary file"},
#else
        {"Fifo.xls", CheckStatus::Error, "is a FIFO"},
#endif
        {"Empty.xls", CheckStatus::Error, "is empty (0 bytes)"},
    };
    int asked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CheckOutcome outcome = CheckNamed(c.name, asked);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_NE(outcome.message.find(c.says), std::string::npos) << outcome.message;
    }
    EXPECT_EQ(asked, 0);
    std::filesystem::current_path(previous);
}

#ifndef _WIN32  // wine makes no symbolic links
// A statement name that a link leads out of the working directory (to a private folder, say)
// is not read: the office is not even asked. A link that stays inside is read as the file.
TEST_F(StatementCheckTest, ALinkOutOfTheWorkingDirectoryIsNotRead) {
    const WorkDir work;
    const std::filesystem::path outside = MakeTempFolder("txrv-private-");
    std::ofstream(outside / "secret.xls") << "workbook";
    std::filesystem::permissions(outside, std::filesystem::perms::owner_all);
    WorkDir::File("old/Inside.xls", "workbook");
    std::filesystem::create_symlink("old/Inside.xls", "Inside.xls");
    std::filesystem::create_symlink(outside / "secret.xls", "Outside.xls");
    std::filesystem::create_symlink("Outside.xls", "Chain.xls");
    std::filesystem::create_symlink("../" + outside.filename().string() + "/secret.xls", "Up.xls");
    const struct {
        std::string name;
        bool read;
    } cases[] = {
        {"Inside.xls", true},
        {"Outside.xls", false},
        {"Chain.xls", false},
        {"Up.xls", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        const CheckOutcome outcome = CheckNamed(c.name, asked);
        EXPECT_EQ(asked, c.read ? 1 : 0);
        if (!c.read) {
            EXPECT_EQ(outcome.status, CheckStatus::Error);
            EXPECT_EQ(outcome.message, c.name +
                                           " to dowi\xB9zanie (skr\xF3t) prowadz\xB9"
                                           "ce poza katalog roboczy; nie czytam go. Przenie\x9C "
                                           "tu sam plik albo usu\xF1 dowi\xB9zanie");
        }
    }
    std::filesystem::remove_all(outside);
}
#endif

// Only a plain name of the working directory is checked: a path, a pattern, a NUL or a dot
// folder is refused with the check's own words, before the disk or the office is asked.
TEST_F(StatementCheckTest, OnlyAPlainFileNameIsChecked) {
    const WorkDir work;
    const struct {
        std::string name;
        bool plain;
    } cases[] = {
        {"KPiR-2024-Kowalski.xls", true},
        {"PiR 2024 \xAF"
         "abka.xls",
         true},
        {"", false},
        {".", false},
        {"..", false},
        {"sub/KPiR.xls", false},
        {"sub\\KPiR.xls", false},
        {"*.xls", false},
        {"KPiR-202?.xls", false},
        {std::string("KPiR.xls\0.txt", 13), false},
    };
    int asked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CheckOutcome outcome = CheckNamed(c.name, asked);
        if (c.plain) {
            EXPECT_EQ(outcome.status, CheckStatus::Missing) << outcome.message;
        } else {
            EXPECT_EQ(outcome.status, CheckStatus::Error);
            EXPECT_EQ(outcome.message,
                      "\"" + c.name + "\" is not a file name of the working directory");
        }
    }
    EXPECT_EQ(asked, 0);
}

}  // namespace
}  // namespace txrv::statements::testing
