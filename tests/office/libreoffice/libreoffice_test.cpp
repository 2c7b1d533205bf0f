// The office contract on a real headless LibreOffice, what is this office's own (lock files,
// formats on disk, the statement run's frame on it). Every test works in a folder of its own and
// closes its documents again, since the office (shared by the whole test run) would otherwise keep
// them open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

#include "office/libreoffice/document_lock_state.h"
#include "office/libreoffice/libreoffice_source.h"
#include "office/libreoffice/office_documents.h"
#include "office/libreoffice/office_process.h"
#include "platform/native_path.h"
#include "statements/statement_check.h"
#include "statements/statement_run.h"
#include "statements/title_search.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/thrown_message.h"
#include "tests/office/contract/office_contract.h"

namespace txrv::office {
namespace {

namespace fs = std::filesystem;

// The office of the test run for the contract; every test works in a folder of its own and
// closes its documents again, since the shared office would otherwise keep them open.
class LibreOffice {
  public:
    LibreOffice()
        : folder_(MakeTempFolder("txrv-office-")),
          source_(MakeLibreOfficeSource()),
          app_(source_->ObtainRunning()) {}
    ~LibreOffice() {
        app_.reset();
        try {
            CloseWorkbooksIn(folder_);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    Application& App() { return *app_; }
    fs::path PathOf(const std::string& name) { return folder_ / NativeSpelling(name); }
    fs::path PutWorkbook(const std::string& name) {
        CreateEmptyWorkbook(PathOf(name));
        return PathOf(name);
    }
    // Read through a copy of its own, as the office has no other reader.
    std::string SavedText(const fs::path& file, int row, int column) {
        auto saved = app_->GetWorkbooks()->OpenReadOnly(file);
        saved->Activate();
        const std::string text = app_->Cells(row, column)->Value();
        saved->Close();
        return text;
    }
    std::int64_t Stamp(const fs::path& file) {
        return fs::last_write_time(file).time_since_epoch().count();
    }
    std::string Shown(const fs::path& file) { return ProgramName(file); }

  private:
    fs::path folder_;
    std::unique_ptr<ApplicationSource> source_;
    std::unique_ptr<Application> app_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(LibreOffice, OfficeContract, LibreOffice);
INSTANTIATE_TYPED_TEST_SUITE_P(LibreOffice, DiskOfficeContract, LibreOffice);

class LibreOfficeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = MakeTempFolder("txrv-office-");
        folder_ = dir_;
        source_ = MakeLibreOfficeSource();
        app_ = source_->ObtainRunning();
    }
    void TearDown() override {
        app_.reset();
        try {
            CloseWorkbooksIn(dir_);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // An empty workbook file in the test's folder, opened and active.
    std::unique_ptr<Workbook> OpenNew(const std::string& name) {
        CreateEmptyWorkbook(folder_ / name);
        auto workbook = app_->GetWorkbooks()->Open(folder_ / name);
        workbook->Activate();
        return workbook;
    }

    fs::path dir_;
    fs::path folder_;
    std::unique_ptr<ApplicationSource> source_;
    std::unique_ptr<Application> app_;
};

TEST_F(LibreOfficeTest, RunningOfficeIsReusedAndStartingAnotherGivesTheSameOne) {
    OpenNew("marker.xls");
    auto again = source_->StartNew();
    // The second start handed over to the running office: our workbook is open there.
    auto workbooks = again->GetWorkbooks();
    bool found = false;
    for (int i = 1, n = workbooks->Count(); i <= n; ++i) {
        found = found || workbooks->Item(i)->Name() == "marker.xls";
    }
    EXPECT_TRUE(found);
}

// The office's own reason comes with the file it could not open (the contract checks the
// file), and a cell outside the sheet is refused at once.
TEST_F(LibreOfficeTest, RejectedCallsCarryTheOfficesDescription) {
    OpenNew("errors.xls");
    EXPECT_THROW(app_->Cells(0, 1), SpreadsheetError);
    EXPECT_THROW_MSG(app_->GetWorkbooks()->Open(folder_ / "missing.xls"), SpreadsheetError,
                     "Cannot open " + ProgramName(folder_ / "missing.xls") + ": File not found");
}

// Whole columns read as their first cell, hidden or not.
TEST_F(LibreOfficeTest, WholeColumnsReadAsTheirFirstCell) {
    OpenNew("layout.xls");
    app_->SetCell(7, 20, CellValue::Text("T7"));
    app_->Columns("T:AA")->EntireColumn()->SetHidden(true);
    EXPECT_EQ(app_->Columns("T:AA")->EntireColumn()->Value(), "");
    EXPECT_EQ(app_->Cells(7, 20)->Value(), "T7");
}

// SaveAs picks the format from the extension, whatever the workbook was opened from.
TEST_F(LibreOfficeTest, SaveAsFormatFollowsTheExtension) {
    const struct {
        std::string name;
        std::string magic;
    } cases[] = {
        {"out.xls", "\xD0\xCF\x11\xE0"},  // the compound file of Excel 97-2003
        {"out.XLS", "\xD0\xCF\x11\xE0"},
        {"out.xlsx", "PK"},
        {"out.ods", "PK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto workbook = OpenNew("source-" + c.name + ".xls");
        app_->SetCell(2, 2, CellValue::Double(7.25));
        workbook->SaveAs(folder_ / c.name);
        std::ifstream file(folder_ / c.name, std::ios::binary);
        std::string head(c.magic.size(), '\0');
        file.read(head.data(), static_cast<std::streamsize>(head.size()));
        EXPECT_EQ(head, c.magic);
        CloseWorkbooksIn(dir_);
        app_->GetWorkbooks()->Open(folder_ / c.name)->Activate();
        EXPECT_EQ(app_->Cells(2, 2)->Value(), "7.25");
        CloseWorkbooksIn(dir_);
    }
}

// Check reads the file on disk, never the copy the office holds open, and a figure kept as
// text differs.
TEST_F(LibreOfficeTest, CheckReadsTheFileOnDiskAndTakesNoTextForANumber) {
    auto workbook = OpenNew("checked.xls");
    app_->SetCell(8, 3, CellValue::Double(1000.5));
    app_->SetCell(10, 3, CellValue::Text("47090.78"));
    workbook->SaveAs(folder_ / "checked.xls");
    app_->SetCell(8, 3, CellValue::Double(1));  // changed in the office, not saved
    ASSERT_TRUE(workbook->Modified());

    const std::vector<statements::FigureValue> figures = {{{8, 3, 1, 7}, 1000.5},
                                                          {{10, 3, 2, 7}, 47090.78}};
    const statements::StatementCheck check =
        statements::CheckSavedStatement(*app_, folder_ / "checked.xls", figures);
    EXPECT_TRUE(check.openInOffice);
    ASSERT_EQ(check.differences.size(), 1u);
    EXPECT_EQ(check.differences[0].cell.row, 10);
    EXPECT_FALSE(check.differences[0].saved.has_value());
    EXPECT_EQ(check.differences[0].savedText, "47090.78");

    // The open copy stays as it was, change and all.
    EXPECT_TRUE(workbook->Modified());
    workbook->Activate();
    EXPECT_EQ(app_->Cells(8, 3)->Value(), "1");
}

// The frame of Go on the real office: the template from disk first, the open statement
// workbook the second time.
TEST_F(LibreOfficeTest, SecondRunReusesTheOpenStatementWorkbook) {
    CreateEmptyWorkbook(folder_ / "KPiR-XRV.xls");
    const fs::path previous = fs::current_path();
    fs::current_path(dir_);
    statements::StatementRequest request;
    request.firm = "Weldan-20";
    request.ledgerFile = "2024.DFX";
    request.statementName = "KPiR-2024-Weldan-" + dir_.filename().string() + ".xls";
    request.statementYear = 2024;
    int runs = 0;
    statements::StatementWriters writers;
    writers.taxBook = [&](Application& app, const statements::StatementContext&, std::uint16_t) {
        ++runs;
        app.SetCell(4, 2, CellValue::Double(runs));
        return statements::TaxBookOutcome::Written;
    };
    std::vector<std::string> statuses;
    const auto show = [&](const std::string& m) { statuses.push_back(m); };

    const statements::StatementOutcome first =
        statements::RunStatement(*source_, request, show, writers);
    const int openAfterFirst = app_->GetWorkbooks()->Count();
    const statements::StatementOutcome second =
        statements::RunStatement(*source_, request, show, writers);
    fs::current_path(previous);

    EXPECT_TRUE(statuses.empty());
    EXPECT_EQ(first.ending, statements::StatementOutcome::Ending::Saved);
    EXPECT_EQ(second.ending, statements::StatementOutcome::Ending::Saved);
    EXPECT_EQ(second.savedPath, fs::canonical(folder_) / request.statementName);
    EXPECT_EQ(app_->GetWorkbooks()->Count(), openAfterFirst);

    CloseWorkbooksIn(dir_);
    auto saved = app_->GetWorkbooks()->Open(second.savedPath);
    saved->Activate();
    EXPECT_EQ(app_->Cells(4, 2)->Value(), "2");
    auto templ = app_->GetWorkbooks()->Open(folder_ / "KPiR-XRV.xls");
    templ->Activate();
    EXPECT_EQ(app_->Cells(4, 2)->Value(), "");
}

// A statement the user opened and changed in the office is filled as it stands, whatever
// the surroundings of the run: it stays open with the change, and the change is saved too.
TEST_F(LibreOfficeTest, StatementTheUserChangedKeepsTheChange) {
    // The office is asked, not our surroundings: the test office, started without a display,
    // shows no windows.
    if (!DisplayAvailable()) {
        EXPECT_FALSE(app_->ShowsWindows());
    }
    const testing::ScopedEnv noDisplay("DISPLAY", "");
    const std::string name = "KPiR-2024-Weldan-" + dir_.filename().string() + ".xls";
    CreateEmptyWorkbook(folder_ / name);
    auto open = app_->GetWorkbooks()->Open(folder_ / name);
    open->Activate();
    app_->SetCell(1, 1, CellValue::Text("the user's change"));
    ASSERT_TRUE(open->Modified());

    const fs::path previous = fs::current_path();
    fs::current_path(dir_);
    std::vector<std::string> statuses;
    const statements::StatementOutcome outcome = statements::RunStatement(
        *source_, {"Weldan-20", {}, "2024.DFX", name, 11, 2024, "Weldan", "", false, false},
        [&](const std::string& m) { statuses.push_back(m); },
        {{}, [](Application& app, const statements::StatementContext&, std::uint16_t) {
             app.SetCell(4, 2, CellValue::Text("filled"));
             return statements::TaxBookOutcome::Written;
         }});
    fs::current_path(previous);
    EXPECT_EQ(outcome.ending, statements::StatementOutcome::Ending::Saved)
        << ::testing::PrintToString(statuses);

    // Still open, with the change, in the office.
    open->Activate();
    EXPECT_EQ(app_->Cells(1, 1)->Value(), "the user's change");
    EXPECT_EQ(app_->Cells(4, 2)->Value(), "filled");
    CloseWorkbooksIn(dir_);
    auto saved = app_->GetWorkbooks()->Open(folder_ / name);
    saved->Activate();
    EXPECT_EQ(app_->Cells(1, 1)->Value(), "the user's change");
}

// Fitting whole columns gives every column what the office's own fit of each column gives:
// the columns that hold something their width, every other one the width of an empty column,
// shown, whatever width or hiding it had before.
TEST_F(LibreOfficeTest, FittingWholeColumnsGivesEachColumnWhatTheOfficesFitOfItGives) {
    std::vector<int> which;
    for (int column = 0; column < 48; ++column) which.push_back(column);
    for (const int column : {255, 256, 1023, 1024, 16383}) which.push_back(column);

    const fs::path layout = folder_ / "layout.ods";
    CreateEmptyWorkbook(layout);
    auto workbook = app_->GetWorkbooks()->Open(layout);
    workbook->Activate();
    app_->SetCell(1, 2, CellValue::Text("a long text in B that wants a wide column"));
    app_->SetCell(3, 30, CellValue::Double(123456789.125));  // AD, far to the right
    app_->Columns("AH:AH")->EntireColumn()->SetHidden(true);
    app_->Columns("F:F")->EntireColumn()->SetHidden(true);
    workbook->SaveAs(layout);
    const std::vector<ColumnLayout> before = ColumnsOfOpenDocument(layout, which);
    ASSERT_FALSE(before[33].shown);

    // The office's own fit, column by column, of a copy.
    const fs::path copy = folder_ / "copy.ods";
    fs::copy_file(layout, copy);
    auto copied = app_->GetWorkbooks()->Open(copy);
    copied->Activate();
    for (const int column : which) {
        const std::string name = statements::CellAddress(1, column + 1);
        const std::string letters = name.substr(0, name.find_first_of("0123456789"));
        app_->Columns(letters + ":" + letters)->EntireColumn()->AutoFit();
    }
    const std::vector<ColumnLayout> expected = ColumnsOfOpenDocument(copy, which);

    workbook->Activate();
    app_->AllCells()->EntireColumn()->AutoFit();
    const std::vector<ColumnLayout> fitted = ColumnsOfOpenDocument(layout, which);
    EXPECT_EQ(fitted, expected);
    EXPECT_GT(fitted[1].width, before[1].width);  // B widened to its text
    EXPECT_TRUE(fitted[33].shown);                // AH shown again
}

// Cells written together keep the notes on them: on a sheet with a note they are written one
// by one, as a write of several at once would empty them, notes and all.
TEST_F(LibreOfficeTest, CellsWrittenTogetherKeepTheirNotes) {
    const fs::path file = folder_ / "notes.ods";
    CreateEmptyWorkbook(file);
    app_->GetWorkbooks()->Open(file)->Activate();
    PutNoteIntoOpenDocument(file, 6, 2, "sprawdzi\xE6");
    app_->SetCells({{5, 2, CellValue::Double(1)},
                    {6, 2, CellValue::Double(2)},
                    {7, 2, CellValue::Text("")},
                    {8, 2, CellValue::Double(4)}});
    EXPECT_EQ(NotesOfOpenDocument(file), std::vector<std::string>{"6,2: sprawdzi\xE6"});
    EXPECT_EQ(app_->Cells(6, 2)->Value(), "2");
    EXPECT_EQ(app_->Cells(8, 2)->Value(), "4");
}

// Our templates' figures written together leave every cell and every row as writing them one
// by one does: the office fits no row's height to them.
TEST_F(LibreOfficeTest, FiguresWrittenTogetherLeaveTheTemplateAsWritingThemOneByOne) {
    std::vector<int> rows;
    for (int row = 0; row < 40; ++row) rows.push_back(row);
    for (const char* name : {"KPiR-XRV.xls", "PiR-wPM.xls"}) {
        SCOPED_TRACE(name);
        const bool taxBook = name[0] == 'K';
        std::vector<CellWrite> writes;
        for (int month = 1; month <= 12; ++month) {
            for (const int column : taxBook ? std::vector<int>{3, 4, 6, 7, 8, 9}
                                            : std::vector<int>{2, 4, 6, 8, 10, 12}) {
                const int row = taxBook ? 6 + 2 * month : 4 + month;
                writes.push_back({row, column,
                                  month % 5 == 0 ? CellValue::Text("")
                                                 : CellValue::Double(1234567.89 * month + column)});
            }
        }
        std::vector<std::vector<int>> heights;
        std::vector<std::vector<std::string>> values;
        for (const bool together : {false, true}) {
            const fs::path file = folder_ / ((together ? "together-" : "one-") + std::string(name));
            fs::copy_file(fs::path(TXRV_SOURCE_DIR) / "templates" / name, file);
            app_->GetWorkbooks()->Open(file)->Activate();
            if (together) {
                app_->SetCells(writes);
            } else {
                for (const CellWrite& w : writes) app_->SetCell(w.row, w.column, w.value);
            }
            heights.push_back(RowHeightsOfOpenDocument(file, rows));
            values.emplace_back();
            for (int row = 1; row <= 40; ++row) {
                for (int column = 1; column <= 16; ++column) {
                    values.back().push_back(app_->Cells(row, column)->Value());
                }
            }
        }
        EXPECT_EQ(heights[1], heights[0]);
        EXPECT_EQ(values[1], values[0]);
    }
}

TEST_F(LibreOfficeTest, CellsReadCellByCellGiveWhatEachCellGivesAlone) {
    // Our templates hold titles, numbers and formulas, of numbers and of texts; GetRange reads
    // a cell on its own.
    for (const char* name : {"KPiR-XRV.xls", "PiR-wPM.xls"}) {
        SCOPED_TRACE(name);
        fs::copy_file(fs::path(TXRV_SOURCE_DIR) / "templates" / name, folder_ / name);
        auto workbook = app_->GetWorkbooks()->Open(folder_ / name);
        workbook->Activate();
        app_->SetCell(70, 3, CellValue::Double(-1234.125));
        app_->SetCell(71, 4, CellValue::Text("Za\xBF\xF3\xB3\xE6 za rok"));
        int filled = 0;
        for (int row = 1; row <= 72; ++row) {
            for (int column = 1; column <= 18; ++column) {
                const std::string value = app_->Cells(row, column)->Value();
                const std::string address = statements::CellAddress(row, column);
                EXPECT_EQ(value, app_->GetRange(address)->Value()) << address;
                EXPECT_EQ(app_->Cells(row, column)->HoldsText(),
                          app_->GetRange(address)->HoldsText())
                    << address;
                filled += !value.empty();
            }
        }
        EXPECT_GT(filled, 10);
        // A write is seen by the next read, although its cell was read before.
        app_->SetCell(70, 3, CellValue::Text(""));
        EXPECT_EQ(app_->Cells(70, 3)->Value(), "");
        EXPECT_EQ(app_->Cells(71, 4)->Value(), "Za\xBF\xF3\xB3\xE6 za rok");
    }
}

TEST_F(LibreOfficeTest, RunFailingInTheMiddleOfItsWritesLeavesTheDocumentUnlockedAndCalculating) {
    // A statement the user has open: a failed run leaves it open (one the run opened itself
    // is closed), so its state can be looked at afterwards.
    const fs::path statement = folder_ / "KPiR-2024-Weldan.xls";
    CreateEmptyWorkbook(statement);
    app_->GetWorkbooks()->Open(statement);
    const DocumentLockState held{true, true, false};
    const DocumentLockState free{false, false, true};
    const struct {
        const char* name;
        std::function<void(Application&)> failure;
    } cases[] = {
        {"the layout throws", [](Application&) { throw std::runtime_error("layout failed"); }},
        {"the office refuses a write",
         [](Application& app) { app.SetCell(1, 1 << 20, CellValue::Double(1)); }},
    };
    const fs::path previous = fs::current_path();
    fs::current_path(dir_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        statements::StatementRequest request;
        request.firm = "Weldan-20";
        request.firmFolder = "Weldan-20";
        request.ledgerFile = "2024.DFX";
        request.statementYear = 2024;
        request.statementName = "KPiR-2024-Weldan.xls";
        DocumentLockState whileWriting;
        statements::StatementWriters writers;
        writers.taxBook = [&](Application& app, const statements::StatementContext&,
                              std::uint16_t) {
            app.SetCell(8, 3, CellValue::Double(2.5));
            app.SetCell(8, 4, CellValue::Double(4));
            whileWriting = LockStateOf(statement);
            c.failure(app);
            return statements::TaxBookOutcome::Written;
        };
        EXPECT_ANY_THROW(statements::RunStatement(
            *source_, request, [](const std::string&) {}, writers));
        EXPECT_EQ(whileWriting, held);
        EXPECT_EQ(LockStateOf(statement), free);
    }
    fs::current_path(previous);

    // Writes are given back before the next call of another kind, and when the application
    // object goes.
    auto workbooks = app_->GetWorkbooks();
    for (int i = 1, n = workbooks->Count(); i <= n; ++i) {
        auto workbook = workbooks->Item(i);
        if (workbook->FullName() == statement) workbook->Activate();
    }
    app_->SetCell(9, 3, CellValue::Double(1.5));
    EXPECT_EQ(LockStateOf(statement), held);
    EXPECT_EQ(app_->Cells(9, 3)->Value(), "1.5");
    EXPECT_EQ(LockStateOf(statement), free);
    app_->SetCell(9, 4, CellValue::Double(3));
    app_.reset();
    EXPECT_EQ(LockStateOf(statement), free);
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string BytesOf(int fd) {
    std::string bytes;
    char buffer[4096];
    for (ssize_t got; (got = pread(fd, buffer, sizeof buffer, bytes.size())) > 0;) {
        bytes.append(buffer, static_cast<size_t>(got));
    }
    return bytes;
}

// A save replaces the statement's name with a new file: another name of the old file (the
// template, a file outside the folder) keeps its bytes, and the old file stays whole until
// the new one takes its name, so a save that dies half-way leaves the old statement.
TEST_F(LibreOfficeTest, SaveReplacesTheNameAndNeverWritesThroughTheFileBehindIt) {
    const fs::path outside = MakeTempFolder("txrv-outside-");
    CreateEmptyWorkbook(folder_ / "template.xls");
    CreateEmptyWorkbook(outside / "elsewhere.xls");
    const struct {
        const char* what;
        fs::path other;  // another name of the statement's file; empty: none
    } cases[] = {
        {"the statement alone", {}},
        {"a hard link to the template", folder_ / "template.xls"},
        {"a hard link to a file outside the folder", outside / "elsewhere.xls"},
    };
    const fs::path statement = folder_ / "statement.xls";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.other.empty()) {
            CreateEmptyWorkbook(statement);
        } else {
            fs::create_hard_link(c.other, statement);
        }
        const std::string other = c.other.empty() ? "" : Bytes(c.other);
        const std::string old = Bytes(statement);
        const int held = open(statement.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        struct stat before {};
        ASSERT_EQ(fstat(held, &before), 0);

        auto workbook = OpenNew("filled.xls");
        app_->SetCell(1, 1, CellValue::Text(c.what));
        workbook->SaveAs(statement);
        workbook->Close();

        struct stat after {};
        ASSERT_EQ(stat(statement.c_str(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino) << "written in place";
        EXPECT_EQ(after.st_nlink, 1u);
        EXPECT_EQ(BytesOf(held), old) << "the old file was changed";
        close(held);
        if (!c.other.empty()) {
            EXPECT_EQ(Bytes(c.other), other) << "written through the link";
        }
        EXPECT_NE(Bytes(statement), old);
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            EXPECT_FALSE(name.ends_with(".tmp")) << name << " left behind";
        }
        fs::remove(statement);
    }
    fs::remove_all(outside);
}

// The office runs with umask 077; a statement it makes is still readable as the user's other
// new files are.
TEST_F(LibreOfficeTest, NewStatementTakesTheUsersUmask) {
    const mode_t mask = umask(022);
    auto workbook = OpenNew("filled.xls");
    workbook->SaveAs(folder_ / "new.xls");
    umask(mask);
    struct stat info {};
    ASSERT_EQ(stat((folder_ / "new.xls").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

}  // namespace
}  // namespace txrv::office
