// The in-memory spreadsheet itself: the statement tests rely on it doing what every office
// does, and recording and failing faithfully.
#include "office/memory/memory_spreadsheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "support/thrown_message.h"
#include "tests/office/contract/office_contract.h"

namespace txrv::office {
namespace {

// The in-memory office for the contract: its fake disk holds names as the program does.
class MemoryOffice {
  public:
    MemoryOffice() : app_(memory_.MakeApplication()) {}
    Application& App() { return *app_; }
    std::filesystem::path PathOf(const std::string& name) { return "/contract/" + name; }
    std::filesystem::path PutWorkbook(const std::string& name) {
        memory_.AddFile(PathOf(name).string());
        return PathOf(name);
    }
    std::string SavedText(const std::filesystem::path& file, int row, int column) {
        // An unknown path gives null, which becomes an exception here so that a contract test
        // fails with the file's name.
        const MemoryWorkbook* saved = memory_.File(file.string());
        if (!saved) throw std::runtime_error("no file " + file.string());
        return saved->Text(row, column);
    }
    // The saves to the file so far.
    std::int64_t Stamp(const std::filesystem::path& file) {
        // Counting saves instead of reading a clock gives two saves in quick succession different
        // stamps.
        return std::count_if(memory_.Saves().begin(), memory_.Saves().end(),
                             [&](const auto& save) { return save.path == file.string(); });
    }
    std::string Shown(const std::filesystem::path& file) { return file.string(); }

  private:
    // Members are built in declaration order and destroyed in reverse, so memory_ must stay above
    // app_: the application is made from it and must go first.
    MemorySpreadsheet memory_;
    std::unique_ptr<Application> app_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Memory, OfficeContract, MemoryOffice);
// Its fake disk keeps names as the program gives them: there is no spelling on disk to tell.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DiskOfficeContract);

TEST(MemorySpreadsheetTest, CellsAreWrittenReadAndLogged) {
    MemorySpreadsheet memory;
    MemoryWorkbook& book = memory.AddOpenWorkbook("a.xls");
    book.SetText(4, 2, "za rok");
    auto app = memory.MakeApplication();

    EXPECT_EQ(app->Cells(4, 2)->Value(), "za rok");
    app->SetCell(5, 2, CellValue::Double(1234.5));
    app->SetCell(6, 2, CellValue::CurrencyZero());
    // Writing an empty text removes the cell altogether: Find then gives null, not a cell with
    // empty text.
    app->SetCell(4, 2, CellValue::Text(""));
    EXPECT_EQ(book.Find(4, 2), nullptr);
    EXPECT_EQ(book.Text(5, 2), "1234.5");
    EXPECT_EQ(book.Find(6, 2)->kind, CellValue::Kind::Currency);
    // Row 6 holds only a currency zero, so a zero amount still counts as used.
    EXPECT_EQ(app->LastUsedRow(), 6);
    // Only calls made through the application are logged, in order; the direct SetText, Find and
    // Text calls on the book leave no entry. Cells logs row and column, while Value logs the
    // address, so (4,2) appears as B4.
    EXPECT_EQ(memory.Calls(), (std::vector<std::string>{
                                  "Cells(4,2)", "Value(B4)", "SetCell(5,2,Double:1234.5)",
                                  "SetCell(6,2,Currency)", "SetCell(4,2,Text:)", "LastUsedRow"}));
}

TEST(MemorySpreadsheetTest, SelectionAutoFitAndHiddenColumns) {
    MemorySpreadsheet memory;
    MemoryWorkbook& book = memory.AddOpenWorkbook("a.xls");
    auto app = memory.MakeApplication();

    app->AllCells()->Select();
    app->AllCells()->EntireColumn()->AutoFit();
    app->Columns("T:AA")->Select();
    // The hiding goes through the current selection, so it must follow the Select of T:AA. T is
    // column 20 and AA is 26 + 1 = 27, which makes 19 and 28 the nearest columns that must stay
    // visible.
    app->Selection()->EntireColumn()->SetHidden(true);
    app->Cells(1, 16)->Select();

    EXPECT_EQ(book.selection, CellAt(1, 16));
    EXPECT_TRUE(book.IsHidden(20));
    EXPECT_TRUE(book.IsHidden(27));
    EXPECT_FALSE(book.IsHidden(19));
    EXPECT_FALSE(book.IsHidden(28));
    ASSERT_EQ(book.fitted.size(), 1u);
    EXPECT_TRUE(book.fitted[0].WholeSheet());
    // The match is on the bare prefix, so the read of "Selection" is listed among the Select
    // calls.
    EXPECT_EQ(
        memory.CallsStartingWith("Select"),
        (std::vector<std::string>{"Select(Cells)", "Select(T:AA)", "Selection", "Select(P1)"}));
}

TEST(MemorySpreadsheetTest, AddressesParseAndPrint) {
    // Each address must survive parsing and printing unchanged, whether a cell, a range, whole
    // columns or whole rows. XFD is 24*676 + 6*26 + 4 = 16384, the last column accepted.
    for (const std::string address : {"B4", "A1:C3", "T:AA", "3:5", "XFD1048576"}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(AddressText(ParseAddress(address)), address);
    }
    EXPECT_EQ(ParseAddress("b4"), CellAt(4, 2));
    // XFE is column 16385, one past the limit. The others lack a part, have it in the wrong order
    // or carry trailing characters.
    for (const std::string bad : {"", "4B", "B", "B4:", "XFE1", "A0x"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ParseAddress(bad), SpreadsheetError);
    }
}

TEST(MemorySpreadsheetTest, OpenSaveAsAndFailures) {
    MemorySpreadsheet memory;
    memory.AddFile("/w/KPiR-XRV.xls").SetText(4, 2, "za rok");
    // The 1 is the number of SetCell calls let through: the write to (1,1) succeeds and the next,
    // to (1,2), throws "locked".
    memory.FailOn("SetCell", "locked", 1);
    {
        auto app = memory.MakeApplication();
        auto books = app->GetWorkbooks();
        EXPECT_THROW(books->Open("/w/other.xls"), SpreadsheetError);
        auto book = books->Open("/w/KPiR-XRV.xls");
        EXPECT_EQ(book->Name(), "KPiR-XRV.xls");
        // The failed Open above added no workbook, so only the second one counts.
        EXPECT_EQ(books->Count(), 1);
        app->SetCell(1, 1, CellValue::Text("x"));
        EXPECT_THROW_MSG(app->SetCell(1, 2, CellValue::Text("y")), SpreadsheetError, "locked");
        book->SaveAs("/w/KPiR-2024-X.xls");
        EXPECT_EQ(book->Name(), "KPiR-2024-X.xls");
        EXPECT_GT(memory.LiveObjects(), 0);
    }
    // The inner scope has released the application, the workbook list and the book, so a count
    // above zero here would mean a leaked object.
    EXPECT_EQ(memory.LiveObjects(), 0);
    ASSERT_EQ(memory.Saves().size(), 1u);
    EXPECT_EQ(memory.Saves()[0].snapshot.Text(1, 1), "x");
    EXPECT_EQ(memory.File("/w/KPiR-2024-X.xls")->Text(4, 2), "za rok");
    // Opening works on a copy: the "x" went to the file named in SaveAs, and the one opened keeps
    // its old content.
    EXPECT_EQ(memory.File("/w/KPiR-XRV.xls")->Text(1, 1), "");
}

}  // namespace
}  // namespace txrv::office
