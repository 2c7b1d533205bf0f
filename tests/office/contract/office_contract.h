#pragma once

// What every office must do alike: the members of the spreadsheet interface that the
// statements use, as one typed suite. A backend's test instantiates it with its Office:
//
//   class Office {
//       Office();    // a working application and an empty folder of the test's own
//       ~Office();   // closes what the test left open and removes the folder
//       Application& App();
//       // The file of that name (Windows-1250) in the test's folder, as the backend spells it.
//       std::filesystem::path PathOf(const std::string& name);
//       // Puts an empty one-sheet workbook file of that name there; its path.
//       std::filesystem::path PutWorkbook(const std::string& name);
//       // A cell's text as the file on disk holds it, read apart from the open workbooks.
//       std::string SavedText(const std::filesystem::path& file, int row, int column);
//       // A mark of the file's last write: equal marks, nothing written in between.
//       std::int64_t Stamp(const std::filesystem::path& file);
//       // The file as the office's messages name it (Windows-1250).
//       std::string Shown(const std::filesystem::path& file);
//   };
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(Memory, OfficeContract, MemoryOffice);
//
// An office on the real disk instantiates DiskOfficeContract as well.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "office/spreadsheet.h"
#include "support/thrown_message.h"

namespace txrv::office {

// Zażółć gęślą jaźń, and a file name with Polish letters, in Windows-1250.
inline const std::string kContractPolish = "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1";
inline const std::string kContractPolishName = "KPiR-2024-\xAF\xF3\xB3w.xls";  // Żółw

template <class Office>
class OfficeContract : public ::testing::Test {
  protected:
    Application& App() { return office_.App(); }
    // A workbook file of that name made empty, opened and made the active one.
    std::unique_ptr<Workbook> OpenNew(const std::string& name) {
        auto workbook = App().GetWorkbooks()->Open(office_.PutWorkbook(name));
        workbook->Activate();
        return workbook;
    }
    // Whether a workbook of the application has that file.
    bool IsOpen(const std::filesystem::path& file) {
        auto workbooks = App().GetWorkbooks();
        for (int i = 1, n = workbooks->Count(); i <= n; ++i) {
            if (workbooks->Item(i)->FullName() == file) return true;
        }
        return false;
    }

    Office office_;
};

TYPED_TEST_SUITE_P(OfficeContract);

// Every kind of value comes back from the cell, from the saved file and from the workbook
// opened again; SaveAs overwrites a file of that name and renames the workbook.
TYPED_TEST_P(OfficeContract, CellsAreWrittenSavedAndReadBack) {
    Application& app = this->App();
    auto workbook = this->OpenNew("input.xls");
    EXPECT_EQ(workbook->Name(), "input.xls");
    app.SetCell(1, 16, CellValue::Text(kContractPolish));
    app.SetCell(3, 16, CellValue::TextByReference("NIP: 123"));
    app.SetCell(8, 3, CellValue::Double(1234.5));
    app.SetCell(9, 3, CellValue::Double(-0.01));
    app.SetCell(10, 3, CellValue::Text("to be emptied"));
    app.SetCell(10, 3, CellValue::Text(""));
    app.SetCell(11, 3, CellValue::CurrencyZero());
    EXPECT_EQ(app.Cells(1, 16)->Value(), kContractPolish);
    EXPECT_EQ(app.GetRange("H3")->Value(), "");
    EXPECT_EQ(app.GetRange("P3")->Value(), "NIP: 123");
    EXPECT_EQ(app.Cells(8, 3)->Value(), "1234.5");
    EXPECT_EQ(app.Cells(10, 3)->Value(), "");
    EXPECT_EQ(app.LastUsedRow(), 11);

    const auto saved = this->office_.PutWorkbook("KPiR-2024-X.xls");  // overwritten
    workbook->SaveAs(saved);
    EXPECT_EQ(workbook->Name(), "KPiR-2024-X.xls");
    EXPECT_EQ(workbook->FullName(), saved);
    EXPECT_EQ(this->office_.SavedText(saved, 1, 16), kContractPolish);
    EXPECT_EQ(this->office_.SavedText(saved, 8, 3), "1234.5");
    EXPECT_EQ(this->office_.SavedText(saved, 10, 3), "");
    EXPECT_EQ(this->office_.SavedText(this->office_.PathOf("input.xls"), 8, 3), "");
    workbook->Close();

    auto reopened = app.GetWorkbooks()->Open(saved);
    reopened->Activate();
    EXPECT_EQ(reopened->Name(), "KPiR-2024-X.xls");
    const struct {
        int row, column;
        std::string value;
    } cells[] = {{1, 16, kContractPolish}, {3, 16, "NIP: 123"}, {8, 3, "1234.5"},
                 {9, 3, "-0.01"},          {10, 3, ""},         {11, 3, "0"}};
    for (const auto& c : cells) {
        EXPECT_EQ(app.Cells(c.row, c.column)->Value(), c.value) << c.row << "," << c.column;
    }
    EXPECT_EQ(app.LastUsedRow(), 11);
}

// Cells written together hold what each written alone holds: runs along a row and along a
// column, a lone cell, texts among numbers, a cell written twice (the later value stays), and
// the values of the cells between them kept.
TYPED_TEST_P(OfficeContract, CellsWrittenTogetherHoldWhatEachWrittenAloneHolds) {
    Application& app = this->App();
    this->OpenNew("together.xls");
    app.SetCell(5, 3, CellValue::Text("formula column"));
    app.SetCell(7, 2, CellValue::Double(99));
    const struct {
        std::vector<CellWrite> writes;
    } cases[] = {
        {{{5, 2, CellValue::Double(1.25)},
          {6, 2, CellValue::Text("")},
          {7, 2, CellValue::Double(-3)},
          {5, 4, CellValue::Double(4)},
          {6, 4, CellValue::Double(5)},
          {9, 9, CellValue::CurrencyZero()}}},
        {{{8, 3, CellValue::Double(0.1)},
          {8, 4, CellValue::Double(0.2)},
          {8, 6, CellValue::Double(7)},
          {8, 7, CellValue::Text(kContractPolish)},
          {8, 8, CellValue::Double(8)}}},
        {{{10, 1, CellValue::Double(1)},
          {10, 1, CellValue::Double(2)},
          {10, 2, CellValue::Text("")}}},
    };
    for (const auto& c : cases) {
        app.SetCells(c.writes);
    }
    const struct {
        int row, column;
        std::string value;
    } cells[] = {{5, 2, "1.25"}, {6, 2, ""},   {7, 2, "-3"}, {5, 3, "formula column"},
                 {5, 4, "4"},    {6, 4, "5"},  {9, 9, "0"},  {8, 3, "0.1"},
                 {8, 4, "0.2"},  {8, 5, ""},   {8, 6, "7"},  {8, 7, kContractPolish},
                 {8, 8, "8"},    {10, 1, "2"}, {10, 2, ""}};
    for (const auto& c : cells) {
        EXPECT_EQ(app.Cells(c.row, c.column)->Value(), c.value) << c.row << "," << c.column;
    }
}

// The last used row bounds the title search; HoldsText tells a text from a number.
TYPED_TEST_P(OfficeContract, LastUsedRowAndTextToldFromNumbers) {
    Application& app = this->App();
    this->OpenNew("rows.xls");
    EXPECT_EQ(app.LastUsedRow(), 0);
    app.SetCell(1, 16, CellValue::Text("P1"));
    app.SetCell(7, 20, CellValue::Text("T7"));
    EXPECT_EQ(app.LastUsedRow(), 7);
    app.SetCell(17, 2, CellValue::Text("12"));
    app.SetCell(5, 1, CellValue::Double(12));
    EXPECT_EQ(app.LastUsedRow(), 17);
    EXPECT_TRUE(app.GetRange("B17")->HoldsText());
    EXPECT_FALSE(app.GetRange("A5")->HoldsText());
    EXPECT_FALSE(app.GetRange("A6")->HoldsText());
}

// Selecting, fitting, formatting and hiding columns keep the cells' content.
TYPED_TEST_P(OfficeContract, SelectionAndHiddenColumnsKeepTheContent) {
    Application& app = this->App();
    this->OpenNew("layout.xls");
    app.SetCell(1, 16, CellValue::Text("P1"));
    app.SetCell(7, 20, CellValue::Text("T7"));
    app.AllCells()->Select();
    app.AllCells()->EntireColumn()->AutoFit();
    app.Columns("T:AA")->Select();
    app.Selection()->EntireColumn()->SetHidden(true);
    app.GetRange("H2:T9")->SetNumberFormat("# ##0,00");
    app.Cells(1, 16)->Select();
    EXPECT_EQ(app.Selection()->Value(), "P1");
    EXPECT_EQ(app.Cells(7, 20)->Value(), "T7");
}

// Cells read one by one give what each gives alone, value and whether it holds a text, however
// the backend reads ahead, and a write is seen by the next read although its cell was read
// before.
TYPED_TEST_P(OfficeContract, CellsReadOneByOneGiveWhatEachGivesAlone) {
    Application& app = this->App();
    this->OpenNew("blocks.xls");
    app.SetCell(2, 3, CellValue::Text("row 2 column 3"));
    app.SetCell(3, 2, CellValue::Double(1234.5));
    app.SetCell(33, 1, CellValue::Text(kContractPolish));
    app.SetCell(70, 18, CellValue::Double(-1234.125));
    int filled = 0;
    for (int row = 1; row <= 72; ++row) {
        for (int column = 1; column <= 18; ++column) {
            const std::string value = app.Cells(row, column)->Value();
            const std::string address =
                std::string(1, static_cast<char>('A' + column - 1)) + std::to_string(row);
            EXPECT_EQ(value, app.GetRange(address)->Value()) << address;
            EXPECT_EQ(app.Cells(row, column)->HoldsText(), app.GetRange(address)->HoldsText())
                << address;
            filled += !value.empty();
        }
    }
    EXPECT_EQ(filled, 4);
    EXPECT_EQ(app.Cells(2, 3)->Value(), "row 2 column 3");
    EXPECT_EQ(app.Cells(3, 2)->Value(), "1234.5");
    EXPECT_EQ(app.Cells(33, 1)->Value(), kContractPolish);
    EXPECT_EQ(app.Cells(2, 17)->Value(), "");
    app.SetCell(2, 3, CellValue::Text("new"));
    EXPECT_EQ(app.Cells(2, 3)->Value(), "new");
    app.SetCell(70, 18, CellValue::Text(""));
    EXPECT_EQ(app.Cells(70, 18)->Value(), "");
    EXPECT_EQ(app.Cells(33, 1)->Value(), kContractPolish);
}

// A read-only open is a copy of its own, read from disk even when the workbook is open with
// changes; closing it writes nothing and leaves the open one as it was.
TYPED_TEST_P(OfficeContract, ReadOnlyOpenReadsTheFileOnDisk) {
    Application& app = this->App();
    auto written = this->OpenNew("read.xls");
    const auto file = this->office_.PathOf("read.xls");
    app.SetCell(1, 1, CellValue::Text("on disk"));
    app.SetCell(2, 3, CellValue::Double(12.5));
    written->SaveAs(file);
    app.SetCell(1, 1, CellValue::Text("changed"));
    const auto before = this->office_.Stamp(file);
    const int open = app.GetWorkbooks()->Count();

    auto reading = app.GetWorkbooks()->OpenReadOnly(file);
    reading->Activate();
    EXPECT_EQ(app.Cells(1, 1)->Value(), "on disk");
    EXPECT_EQ(app.Cells(2, 3)->Value(), "12.5");
    app.SetCell(2, 3, CellValue::Double(1));
    reading->Close();

    EXPECT_EQ(app.GetWorkbooks()->Count(), open);
    EXPECT_EQ(this->office_.Stamp(file), before);
    EXPECT_EQ(this->office_.SavedText(file, 2, 3), "12.5");
    written->Activate();
    EXPECT_EQ(app.Cells(1, 1)->Value(), "changed");
    EXPECT_EQ(app.Cells(2, 3)->Value(), "12.5");
    EXPECT_TRUE(written->Modified());
    EXPECT_EQ(written->FullName(), file);
}

// An open workbook is found again by the full path of its file; a new one has none.
TYPED_TEST_P(OfficeContract, OpenWorkbookIsFoundByItsFullPath) {
    Application& app = this->App();
    const int before = app.GetWorkbooks()->Count();
    auto workbook = this->OpenNew("found.xls");
    const auto file = this->office_.PathOf("found.xls");
    EXPECT_EQ(workbook->FullName(), file);
    EXPECT_EQ(app.GetWorkbooks()->Count(), before + 1);
    EXPECT_TRUE(this->IsOpen(file));
    EXPECT_FALSE(this->IsOpen(this->office_.PathOf("other.xls")));
    EXPECT_FALSE(workbook->Modified());

    auto fresh = app.GetWorkbooks()->New();
    EXPECT_EQ(fresh->FullName(), std::filesystem::path());
    EXPECT_FALSE(fresh->Modified());
    fresh->Close();
    workbook->Close();
    EXPECT_FALSE(this->IsOpen(file));
    EXPECT_EQ(app.GetWorkbooks()->Count(), before);
}

// A file note is kept, overwritten, shown nowhere in the sheet, and comes back from the file.
TYPED_TEST_P(OfficeContract, FileNotesAreKeptOverwrittenAndSaved) {
    const std::string note = "TXRV.MonthsCounted";
    auto workbook = this->OpenNew("note.xls");
    EXPECT_EQ(workbook->FileNote(note), std::nullopt);
    EXPECT_FALSE(workbook->Modified());
    workbook->SetFileNote(note, "5");
    workbook->SetFileNote(note, "6");  // a second fill writes over the first
    workbook->SetFileNote("Inna", kContractPolish);
    EXPECT_EQ(workbook->FileNote(note), "6");
    EXPECT_EQ(workbook->FileNote("Inna"), kContractPolish);
    EXPECT_TRUE(workbook->Modified());
    const auto saved = this->office_.PathOf("saved.xls");
    workbook->SaveAs(saved);
    EXPECT_FALSE(workbook->Modified());
    EXPECT_EQ(this->App().LastUsedRow(), 0);
    workbook->Close();

    auto reading = this->App().GetWorkbooks()->OpenReadOnly(saved);
    EXPECT_EQ(reading->FileNote(note), "6");
    EXPECT_EQ(reading->FileNote("Inna"), kContractPolish);
    EXPECT_EQ(reading->FileNote("another"), std::nullopt);
    reading->Close();
}

// What the office refuses throws SpreadsheetError; a file it cannot open is named.
TYPED_TEST_P(OfficeContract, RefusedCallsThrowAndNameTheFile) {
    Application& app = this->App();
    this->OpenNew("errors.xls");
    const int open = app.GetWorkbooks()->Count();
    const auto missing = this->office_.PathOf("missing.xls");
    const std::string prefix = "Cannot open " + this->office_.Shown(missing) + ": ";
    EXPECT_THAT(::txrv::testing::ThrownMessage<SpreadsheetError>(
                    [&] { app.GetWorkbooks()->Open(missing); }),
                ::testing::StartsWith(prefix));
    EXPECT_EQ(app.GetWorkbooks()->Count(), open);
    EXPECT_THROW(app.GetRange("not an address"), SpreadsheetError);
    EXPECT_THROW(app.Cells(0, 1)->Value(), SpreadsheetError);  // some refuse it on use only
    EXPECT_THROW(app.GetWorkbooks()->Item(100000), SpreadsheetError);
}

// What an office on the real disk promises besides: file names with Polish letters are the
// program's Windows-1250 names, however the disk spells them.
template <class Office>
class DiskOfficeContract : public OfficeContract<Office> {};

TYPED_TEST_SUITE_P(DiskOfficeContract);

TYPED_TEST_P(DiskOfficeContract, PolishFileNamesAreTheProgramsNames) {
    auto workbook = this->OpenNew("input.xls");
    this->App().SetCell(1, 1, CellValue::Text(kContractPolish));
    const auto saved = this->office_.PutWorkbook(kContractPolishName);  // overwritten
    workbook->SaveAs(saved);
    EXPECT_EQ(workbook->Name(), kContractPolishName);
    EXPECT_EQ(workbook->FullName(), saved);
    EXPECT_EQ(this->office_.SavedText(saved, 1, 1), kContractPolish);
    workbook->Close();

    auto reopened = this->App().GetWorkbooks()->Open(saved);
    EXPECT_EQ(reopened->Name(), kContractPolishName);
    EXPECT_EQ(reopened->FullName(), saved);
    EXPECT_TRUE(this->IsOpen(saved));
}

// A folder where the file should be is no place to save; the workbook keeps its own file.
TYPED_TEST_P(DiskOfficeContract, SaveWhereAFolderStandsIsRefused) {
    auto workbook = this->OpenNew("input.xls");
    const auto folder = this->office_.PathOf("folder.xls");
    std::filesystem::create_directory(folder);
    EXPECT_THROW(workbook->SaveAs(folder), SpreadsheetError);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(workbook->FullName(), this->office_.PathOf("input.xls"));
}

REGISTER_TYPED_TEST_SUITE_P(DiskOfficeContract, PolishFileNamesAreTheProgramsNames,
                            SaveWhereAFolderStandsIsRefused);

REGISTER_TYPED_TEST_SUITE_P(OfficeContract, CellsAreWrittenSavedAndReadBack,
                            CellsWrittenTogetherHoldWhatEachWrittenAloneHolds,
                            LastUsedRowAndTextToldFromNumbers,
                            SelectionAndHiddenColumnsKeepTheContent,
                            CellsReadOneByOneGiveWhatEachGivesAlone, ReadOnlyOpenReadsTheFileOnDisk,
                            OpenWorkbookIsFoundByItsFullPath, FileNotesAreKeptOverwrittenAndSaved,
                            RefusedCallsThrowAndNameTheFile);

}  // namespace txrv::office
