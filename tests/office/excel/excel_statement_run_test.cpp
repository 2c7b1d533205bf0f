// One statement run from end to end through the Excel backend and the stand-in, its cells
// compared with the same run on the in-memory spreadsheet.

#include <gtest/gtest.h>
#include <windows.h>
// (the other Windows headers need windows.h first)
#include <objbase.h>
#include <oleauto.h>

#include <filesystem>
#include <string>

#include "office/excel/excel_source.h"
#include "office/memory/memory_spreadsheet.h"
#include "statements/statement_check.h"
#include "statements/statement_run.h"
#include "tests/office/excel/stand_in.h"
#include "tools/ledger_writer.h"

namespace txrv::office::testing {
namespace {

namespace fs = std::filesystem;

class ExcelStatementRunTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        RegisterStandIn();
        previous_ = fs::current_path();
        dir_ = fs::temp_directory_path() /
               (L"txrv-excel-run-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(::testing::UnitTest::GetInstance()->random_seed() + ++made_));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "Weldan-20");
        fs::current_path(dir_);
        WriteLedger(dir_ / "Weldan-20" / "2024.DFX",
                    {EntryOn("-0 -20", "020124", 1200.25), EntryOn("-0 -17", "290224", 300),
                     EntryOn("-0 -8.5", "150324", 80), EntryOn("-0 -5.5", "300424", 10, true),
                     EntryOn("-0 -3", "310524", 0.01), EntryOn("-0 -10", "311224", 999)});
        IDispatch* application = NewStandInApplication();
        RegisterActiveObject(application, kStandInClsid, ACTIVEOBJECT_STRONG, &active_);
        application->Release();
    }
    void TearDown() override {
        RevokeActiveObject(active_, nullptr);
        fs::current_path(previous_);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // The whole year of the firm, its name with Polish letters.
    static statements::StatementRequest Request(const std::string& name) {
        return {.firm = "Weldan-20",
                .firmFolder = "Weldan-20",
                .ledgerFile = "2024.DFX",
                .statementName = name,
                .statementYear = 2024,
                .entityName =
                    "Weldan \xA3\xF3"
                    "d\x9F",
                .entityNip = "123-456-78-90"};
    }

    fs::path dir_;
    fs::path previous_;
    DWORD active_ = 0;
    static inline int made_ = 0;
};

INSTANTIATE_TEST_SUITE_P(BothStatements, ExcelStatementRunTest,
                         ::testing::Values("PiR-2024-Weldan.xls", "KPiR-2024-Weldan.xls"));

TEST_P(ExcelStatementRunTest, ExcelRunWritesTheCellsTheInMemoryRunWrites) {
    const std::string name = GetParam();
    const std::string templateName = name[0] == 'P' ? "PiR-wPM.xls" : "KPiR-XRV.xls";
    MemoryWorkbook start;
    start.SetText(1, 1, "Ewidencja");
    start.SetText(4, 2, "za rok");

    // The template is on disk for both runs: a run looks for it there before it asks the
    // office. The in-memory run first: it leaves the real disk as it found it.
    WriteBook(dir_ / templateName, start);
    MemorySpreadsheet memory;
    memory.AddFile((dir_ / templateName).string()) = start;
    MemoryApplicationSource memorySource(memory);
    std::string said;
    const statements::StatementOutcome expected = statements::RunStatement(
        memorySource, Request(name), [&said](const std::string& status) { said = status; });
    ASSERT_EQ(memory.Saves().size(), 1u) << said;

    std::vector<std::string> statuses;
    auto source = excel::MakeExcelSource(kStandInProgId);
    const statements::StatementOutcome outcome = statements::RunStatement(
        *source, Request(name), [&](const std::string& status) { statuses.push_back(status); });
    EXPECT_TRUE(statuses.empty());
    ASSERT_EQ(outcome.ending, expected.ending);
    ASSERT_EQ(outcome.ending, statements::StatementOutcome::Ending::Saved);
    EXPECT_EQ(outcome.savedPath, dir_ / name);

    const MemoryWorkbook saved = ReadBook(outcome.savedPath);
    const MemoryWorkbook& wanted = memory.Saves().front().snapshot;
    EXPECT_GT(wanted.cells.size(), 2u);
    for (const auto& [cell, value] : wanted.cells) {
        SCOPED_TRACE(AddressText(CellAt(cell.first, cell.second)));
        EXPECT_EQ(saved.Text(cell.first, cell.second), ValueText(value));
    }
    EXPECT_EQ(saved.cells.size(), wanted.cells.size());
    EXPECT_EQ(saved.notes, wanted.notes);
    EXPECT_EQ(saved.hiddenColumns, wanted.hiddenColumns);
    // The template on disk is left as it was.
    EXPECT_EQ(ReadBook(dir_ / templateName).cells, start.cells);

    // The statement stays open in Excel for the user: the check reads it from disk, finds
    // every figure as written, and names the office that holds it.
    const auto app = source->ObtainRunning();
    const statements::CheckOutcome check = statements::CheckStatement(
        [&]() -> Application& { return *app; },
        {.firm = "Weldan-20",
         .firmFolder = "Weldan-20",
         .ledgerFile = "2024.DFX",
         .statementName = name,
         .statementYear = 2024});
    EXPECT_EQ(check.status, statements::CheckStatus::Same);
    EXPECT_EQ(check.message, name + " is open in Excel: the file on disk was read, without any "
                                    "change not saved yet");
}

}  // namespace
}  // namespace txrv::office::testing
