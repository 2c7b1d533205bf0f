// The frame of a statement run (Go) against the in-memory spreadsheet: the template
// guard, the guarded steps and their captions, the workbook search, and what is saved.
#include "statements/statement_run.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "firms/statement_names.h"
#include "firms/working_directory.h"
#include "office/memory/memory_spreadsheet.h"
#include "platform/local_time.h"
#include "platform/native_path.h"
#include "statements/page_marks.h"
#include "statements/statement_pdf.h"
#include "support/temp_folder.h"
#include "support/thrown_message.h"

namespace txrv::statements {
namespace {

namespace fs = std::filesystem;

const std::string kNoSpreadsheet =
    "Nie ma \xBF"
    "adnego Excela w systemie";
const std::string kEditingCell =
    "Edytujesz w\xB3"
    "a\x9Cnie kom\xF3rk\xEA w Excelu";
const std::string kNoTitle = "Arkusz nie ma tytu\xB3u \"za rok\" - nie zapisany";
const std::string kStatement = "KPiR-2024-Weldan.xls";

// What the run handed to a statement layout.
struct Handed {
    std::string kind;
    StatementContext context;
    std::uint16_t monthLimit = 0;
};

// A tax-book run of kStatement whose layout writes B4.
StatementOutcome RunOn(office::ApplicationSource& source, std::vector<std::string>& statuses) {
    StatementRequest request;
    request.firm = "Weldan-20";
    request.ledgerFile = "2024.DFX";
    request.statementName = kStatement;
    request.statementYear = 2024;
    StatementWriters writers;
    writers.taxBook = [](office::Application& app, const StatementContext&, std::uint16_t) {
        app.SetCell(4, 2, office::CellValue::Text("x"));
        return TaxBookOutcome::Written;
    };
    return RunStatement(
        source, request, [&](const std::string& m) { statuses.push_back(m); }, writers);
}

// Runs in a fresh working directory of its own, with layouts that record what they got and
// write one marker cell, so the frame is seen apart from the layouts.
class StatementRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = MakeTempFolder("txrv-run-");
        previous_ = fs::current_path();
        fs::current_path(dir_);
        workDir_ = (WorkDir() / "").string();
    }
    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }

    // A workbook file both on the real disk (for the directory search) and on the fake one.
    office::MemoryWorkbook& PutOnDisk(const std::string& name) {
        std::ofstream(dir_ / name) << "workbook";
        return memory_.AddFile(workDir_ + name);
    }

    static StatementRequest Request(const std::string& name) {
        StatementRequest request;
        request.firm = "Weldan-20";
        request.firmFolder = "Weldan-20";
        request.ledgerFile = "2024.DFX";
        request.statementName = name;
        request.statementYear = 2024;
        request.entityName = "Weldan";
        request.entityNip = "123-456-78-90";
        return request;
    }

    StatementOutcome Run(const std::string& name, int monthIndex = 11, bool closeWhenDone = false) {
        StatementRequest request = Request(name);
        request.monthIndex = monthIndex;
        request.closeWhenDone = closeWhenDone;
        return Run(request);
    }

    StatementOutcome Run(const StatementRequest& request) {
        StatementWriters writers;
        writers.revenue = [this](office::Application& app, const StatementContext& context) {
            handed_.push_back({"revenue", context, 0});
            app.SetCell(1, 16, office::CellValue::Text("revenue"));
        };
        writers.taxBook = [this](office::Application& app, const StatementContext& context,
                                 std::uint16_t monthLimit) {
            handed_.push_back({"taxBook", context, monthLimit});
            if (duringTaxBook_) duringTaxBook_();
            if (taxBookOutcome_ == TaxBookOutcome::Written) {
                app.SetCell(4, 2, office::CellValue::Text("tax book"));
            }
            return taxBookOutcome_;
        };
        return RunStatement(
            source_, request, [this](const std::string& m) { statuses_.push_back(m); }, writers);
    }

    fs::path dir_;
    fs::path previous_;
    std::string workDir_;
    office::MemorySpreadsheet memory_;
    office::MemoryApplicationSource source_{memory_};
    std::vector<std::string> statuses_;
    std::vector<Handed> handed_;
    TaxBookOutcome taxBookOutcome_ = TaxBookOutcome::Written;
    std::function<void()> duringTaxBook_;  // what else happens while the tax book is written
};

TEST_F(StatementRunTest, WorkDirIsTheCurrentDirectory) {
    EXPECT_EQ(WorkDir(), fs::canonical(dir_));
}

TEST_F(StatementRunTest, TemplateNameGetsTheFirmAndNothingElseHappens) {
    const struct {
        std::string name, renamed;
    } cases[] = {
        {"KPiR-XRV.xls", "KPiR-XRV-Weldan-20.xls"},
        {"kpir-xrv.xls", "kpir-xrv-Weldan-20.xls"},
        {"KPIR-XRV.XLS", "KPIR-XRV-Weldan-20.XLS"},
        {"PiR-wPM.xls", "PiR-wPM-Weldan-20.xls"},
    };
    for (const bool ledger : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name + (ledger ? "" : ", no ledger chosen"));
            StatementRequest request = Request(c.name);
            if (!ledger) request.ledgerFile.clear();  // proposing a name needs none
            const StatementOutcome outcome = Run(request);
            EXPECT_EQ(outcome.ending, StatementOutcome::Ending::Renamed);
            EXPECT_EQ(outcome.statementName, c.renamed);
            EXPECT_TRUE(outcome.savedPath.empty());
        }
    }
    EXPECT_TRUE(memory_.Calls().empty()) << memory_.Calls().front();
    EXPECT_TRUE(statuses_.empty());
}

TEST_F(StatementRunTest, KindIsChosenByPiRWithItsLetterCase) {
    PutOnDisk("KPiR-XRV.xls");
    PutOnDisk("PiR-wPM.xls");
    const struct {
        std::string name, kind;
    } cases[] = {
        {"pir-2024-Weldan.xls", "taxBook"},
        {"PIR-2024-Weldan.xls", "taxBook"},
        {"PiR-2024-Weldan.xls", "revenue"},
        {kStatement, "taxBook"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        handed_.clear();
        const StatementOutcome outcome = Run(c.name);
        EXPECT_EQ(outcome.ending, StatementOutcome::Ending::Saved);
        // The file written is the one of that name on disk, in whatever letter case.
        EXPECT_EQ(outcome.savedPath, WorkDir() / NativePath(c.name));
        ASSERT_EQ(handed_.size(), 1u);
        EXPECT_EQ(handed_[0].kind, c.kind);
    }
    EXPECT_TRUE(statuses_.empty());
}

TEST_F(StatementRunTest, LayoutGetsTheRequestAndTheMonthLimit) {
    memory_.AddOpenWorkbook("KPiR-XRV.xls");
    for (int index : {-1, 0, 4, 11}) {
        SCOPED_TRACE(index);
        handed_.clear();
        Run(kStatement, index);
        ASSERT_EQ(handed_.size(), 1u);
        EXPECT_EQ(handed_[0].monthLimit, index + 1);
        EXPECT_EQ(handed_[0].context.ledgerFile, fs::path("Weldan-20/2024.DFX"));
        EXPECT_EQ(handed_[0].context.statementYear, 2024);
        EXPECT_EQ(handed_[0].context.entityName, "Weldan");
        EXPECT_EQ(handed_[0].context.entityNip, "123-456-78-90");
    }
}

TEST_F(StatementRunTest, SuccessfulRunSavesAndReleasesEverything) {
    memory_.AddOpenWorkbook("KPiR-XRV.xls");
    const StatementOutcome outcome = Run(kStatement);
    EXPECT_EQ(outcome.ending, StatementOutcome::Ending::Saved);
    EXPECT_EQ(outcome.statementName, kStatement);
    EXPECT_EQ(memory_.Calls(),
              (std::vector<std::string>{
                  "ObtainRunning", "SetVisible(1)", "SetScreenUpdating(1)", "ShowsWindows",
                  "GetWorkbooks", "Count", "Item(1)", "Name(KPiR-XRV.xls)", "Count", "Item(1)",
                  "Name(KPiR-XRV.xls)", "FullName(KPiR-XRV.xls)", "Modified(KPiR-XRV.xls)",
                  "Activate(KPiR-XRV.xls)", "SetCell(4,2,Text:tax book)",
                  "SetFileNote(TXRV.MonthsCounted=12)", "SaveAs(" + workDir_ + kStatement + ")"}));
    EXPECT_EQ(memory_.LiveObjects(), 0);
    EXPECT_TRUE(statuses_.empty());
}

TEST_F(StatementRunTest, NewInstanceIsStartedWhenNoneRuns) {
    source_.SetRunning(false);
    PutOnDisk("KPiR-XRV.xls");
    EXPECT_EQ(Run(kStatement).ending, StatementOutcome::Ending::Saved);
    EXPECT_EQ(memory_.CallsStartingWith("ObtainRunning").size(), 1u);
    EXPECT_EQ(memory_.CallsStartingWith("StartNew").size(), 1u);
}

// A guarded step that fails shows its caption, saves nothing and releases everything.
TEST_F(StatementRunTest, GuardedFailuresShowTheirCaptionAndSaveNothing) {
    const struct {
        std::string what;
        std::function<void(office::MemorySpreadsheet&, office::MemoryApplicationSource&)> arrange;
        std::string caption;
        std::string lastCall;
    } cases[] = {
        {"no instance at all",
         [](office::MemorySpreadsheet&, office::MemoryApplicationSource& source) {
             source.SetRunning(false);
             source.SetCanStart(false);
         },
         kNoSpreadsheet + ": The spreadsheet application cannot be started", "StartNew"},
        {"Visible refused",
         [](office::MemorySpreadsheet& m, office::MemoryApplicationSource&) {
             m.FailOn("SetVisible", "busy");
         },
         kEditingCell, "SetVisible(1)"},
        {"SaveAs refused",
         [](office::MemorySpreadsheet& m, office::MemoryApplicationSource&) {
             m.FailOn("SaveAs", "disk full");
         },
         kStatement + " nie zapisany: disk full", "SaveAs(" + workDir_ + kStatement + ")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        office::MemorySpreadsheet memory;
        office::MemoryApplicationSource source(memory);
        memory.AddOpenWorkbook("KPiR-XRV.xls");
        c.arrange(memory, source);
        std::vector<std::string> statuses;

        const StatementOutcome outcome = RunOn(source, statuses);
        EXPECT_EQ(outcome.ending, StatementOutcome::Ending::Reported);
        EXPECT_EQ(statuses, std::vector<std::string>{c.caption});
        EXPECT_EQ(memory.Calls().back(), c.lastCall);
        EXPECT_TRUE(memory.Saves().empty());
        EXPECT_EQ(memory.LiveObjects(), 0);
    }
}

// An office that does not answer ends the run at once: no second office is started (it would
// wait for the frozen one), and no caption stands in for the message.
TEST_F(StatementRunTest, OfficeThatDoesNotAnswerEndsTheRun) {
    struct Frozen : office::ApplicationSource {
        int starts = 0;
        std::unique_ptr<office::Application> ObtainRunning() override {
            throw office::OfficeNotAnswering("does not answer");
        }
        std::unique_ptr<office::Application> StartNew() override {
            ++starts;
            throw office::SpreadsheetError("cannot start");
        }
    } frozen;
    std::vector<std::string> statuses;
    EXPECT_THROW(RunOn(frozen, statuses), office::OfficeNotAnswering);
    EXPECT_EQ(frozen.starts, 0);
    EXPECT_TRUE(statuses.empty());
}

TEST_F(StatementRunTest, RefusedSaveLeavesTheWorkbookOpenAndFilled) {
    memory_.AddOpenWorkbook("KPiR-XRV.xls");
    memory_.FailOn("SaveAs", "disk full");
    Run(kStatement);
    ASSERT_NE(memory_.FindOpen("KPiR-XRV.xls"), nullptr);
    EXPECT_EQ(memory_.FindOpen("KPiR-XRV.xls")->Text(4, 2), "tax book");
}

// Any other failure ends the run with the component's own text and no caption.
TEST_F(StatementRunTest, UnguardedFailuresThrowAndReportNothing) {
    for (const std::string member :
         {"SetScreenUpdating", "GetWorkbooks", "Count", "Item", "Name", "Activate", "SetCell"}) {
        SCOPED_TRACE(member);
        office::MemorySpreadsheet memory;
        office::MemoryApplicationSource source(memory);
        memory.AddOpenWorkbook("KPiR-XRV.xls");
        memory.FailOn(member, "refused: " + member);
        std::vector<std::string> statuses;
        EXPECT_THROW_MSG(RunOn(source, statuses), office::SpreadsheetError, "refused: " + member);
        EXPECT_TRUE(statuses.empty());
        EXPECT_TRUE(memory.Saves().empty());
        EXPECT_EQ(memory.LiveObjects(), 0);
    }
}

TEST_F(StatementRunTest, OpenWorkbookOfTheExactNameIsReusedNotReopened) {
    PutOnDisk(kStatement).SetText(1, 1, "from disk");
    memory_.AddOpenWorkbook(kStatement).SetText(1, 1, "first");
    memory_.AddOpenWorkbook(kStatement).SetText(1, 1, "last");
    memory_.AddOpenWorkbook("KPiR-XRV.xls");

    Run(kStatement);
    EXPECT_TRUE(memory_.CallsStartingWith("Open").empty());
    ASSERT_EQ(memory_.Saves().size(), 1u);
    // Of several workbooks of that name the last one counts.
    EXPECT_EQ(memory_.Saves()[0].snapshot.Text(1, 1), "last");
    EXPECT_EQ(memory_.Saves()[0].path, workDir_ + kStatement);
}

// For an office nobody sees: what the run opened is closed when it ends, whether it was
// saved or the run failed; a workbook that was open before stays open.
TEST_F(StatementRunTest, CloseWhenDoneClosesOnlyWhatTheRunOpened) {
    PutOnDisk("KPiR-XRV.xls").SetText(4, 2, "za rok");
    Run(kStatement, 11, true);
    ASSERT_EQ(memory_.Saves().size(), 1u);
    EXPECT_TRUE(memory_.OpenWorkbooks().empty());

    memory_.FailOn("SetCell", "refused");
    EXPECT_THROW(Run(kStatement, 11, true), office::SpreadsheetError);
    EXPECT_TRUE(memory_.OpenWorkbooks().empty());
    memory_.Heal("SetCell");

    memory_.AddOpenWorkbook(kStatement);
    Run(kStatement, 11, true);
    EXPECT_EQ(memory_.OpenWorkbooks().size(), 1u);
    EXPECT_EQ(memory_.LiveObjects(), 0);
}

// A workbook of the same name open from another folder is another folder's file: filling and
// saving it over this folder's file would lose what this one holds.
TEST_F(StatementRunTest, OpenWorkbookOfAnotherFolderDoesNotCount) {
    PutOnDisk(kStatement).SetText(1, 1, "this folder");
    memory_.AddOpenWorkbook(kStatement, "/elsewhere/" + kStatement).SetText(1, 1, "other folder");
    Run(kStatement);
    ASSERT_EQ(memory_.Saves().size(), 1u);
    EXPECT_EQ(memory_.Saves()[0].snapshot.Text(1, 1), "this folder");

    fs::remove(dir_ / kStatement);
    PutOnDisk("KPiR-XRV.xls").SetText(1, 1, "this template");
    memory_.AddOpenWorkbook("KPiR-XRV.xls", "/elsewhere/KPiR-XRV.xls").SetText(1, 1, "other");
    Run("KPiR-2023-Weldan.xls");
    ASSERT_EQ(memory_.Saves().size(), 2u);
    EXPECT_EQ(memory_.Saves()[1].snapshot.Text(1, 1), "this template");
}

// A template changed and not saved is no start for a statement: in an office nobody sees it
// is left over from a run that broke off and the file is opened afresh; in one the user
// sees it is the user's work, and the run stops saying so in the caption.
TEST_F(StatementRunTest, ChangedOpenTemplateIsNotTheStart) {
    PutOnDisk("KPiR-XRV.xls").SetText(1, 1, "from disk");
    office::MemoryWorkbook& left = memory_.AddOpenWorkbook("KPiR-XRV.xls");
    left.SetText(1, 1, "half filled");
    left.modified = true;
    EXPECT_EQ(Run(kStatement).ending, StatementOutcome::Ending::Reported);
    EXPECT_EQ(statuses_, std::vector<std::string>{
                             "\"KPiR-XRV.xls\" (wzorzec) jest otwarty ze zmianami, kt\xF3rych nie "
                             "zapisano; zapisz go lub zamknij i naci\x9Cnij Go ponownie; nic nie "
                             "zapisano"});
    EXPECT_TRUE(memory_.Saves().empty());
    EXPECT_EQ(memory_.FindOpen("KPiR-XRV.xls")->Text(1, 1), "half filled");

    memory_.SetShowsWindows(false);
    Run(kStatement);
    ASSERT_EQ(memory_.Saves().size(), 1u);
    EXPECT_EQ(memory_.Saves()[0].snapshot.Text(1, 1), "from disk");
    EXPECT_TRUE(memory_.OpenWorkbooks().empty());
}

// Whatever the office, a failed run closes what it opened: the next run starts from the file.
// A refused save leaves a statement file's filled workbook open where the user sees it, to be
// saved by hand; out of sight, or in a batch, it is closed too, and so is a filled template.
TEST_F(StatementRunTest, FailedRunClosesWhatItOpened) {
    PutOnDisk("KPiR-XRV.xls").SetText(4, 2, "za rok");
    memory_.FailOn("SetCell", "refused");
    EXPECT_THROW(Run(kStatement), office::SpreadsheetError);
    EXPECT_TRUE(memory_.OpenWorkbooks().empty());

    memory_.Heal("SetCell");
    memory_.FailOn("SaveAs", "disk full");
    Run(kStatement);
    EXPECT_EQ(statuses_, std::vector<std::string>{kStatement + " nie zapisany: disk full"});
    EXPECT_TRUE(memory_.OpenWorkbooks().empty());

    PutOnDisk(kStatement);
    Run(kStatement);
    ASSERT_EQ(memory_.OpenWorkbooks().size(), 1u);
    EXPECT_EQ(memory_.OpenWorkbooks()[0]->Text(4, 2), "tax book");
    memory_.Close(memory_.OpenWorkbooks()[0]);

    Run(kStatement, 11, true);
    EXPECT_TRUE(memory_.OpenWorkbooks().empty());
    memory_.SetShowsWindows(false);
    Run(kStatement);
    EXPECT_TRUE(memory_.OpenWorkbooks().empty());
    EXPECT_EQ(memory_.LiveObjects(), 0);
}

// A statement open with changes not saved is filled as it stands and stays open, whatever the
// office: the changes may be the user's, and are never thrown away.
TEST_F(StatementRunTest, ChangedOpenStatementIsFilledAsItStandsAndStaysOpen) {
    for (const bool shows : {true, false}) {
        SCOPED_TRACE(shows ? "an office the user sees" : "an office out of sight");
        memory_.SetShowsWindows(shows);
        PutOnDisk(kStatement).SetText(1, 1, "from disk");
        office::MemoryWorkbook& open = memory_.AddOpenWorkbook(kStatement);
        open.SetText(1, 1, "the user's change");
        open.modified = true;
        Run(kStatement, 11, true);
        ASSERT_EQ(memory_.OpenWorkbooks().size(), 1u);
        EXPECT_EQ(memory_.OpenWorkbooks()[0]->Text(1, 1), "the user's change");
        EXPECT_EQ(memory_.Saves().back().snapshot.Text(1, 1), "the user's change");
        EXPECT_TRUE(memory_.CallsStartingWith("Open").empty());
        memory_.Close(memory_.OpenWorkbooks()[0]);
        memory_.ClearCalls();
    }
}

TEST_F(StatementRunTest, OpenWorkbookInAnotherLetterCaseDoesNotCount) {
    memory_.AddOpenWorkbook("kpir-2024-weldan.xls").SetText(1, 1, "other case");
    memory_.AddOpenWorkbook("KPiR-XRV.xls").SetText(1, 1, "template");
    Run(kStatement);
    ASSERT_EQ(memory_.Saves().size(), 1u);
    EXPECT_EQ(memory_.Saves()[0].snapshot.Text(1, 1), "template");
}

TEST_F(StatementRunTest, StatementFileOnDiskIsOpenedBeforeTheOpenTemplate) {
    PutOnDisk(kStatement).SetText(1, 1, "made before");
    memory_.AddOpenWorkbook("KPiR-XRV.xls");
    Run(kStatement);
    EXPECT_EQ(memory_.CallsStartingWith("Open"),
              std::vector<std::string>{"Open(" + workDir_ + kStatement + ")"});
    EXPECT_EQ(memory_.CallsStartingWith("Activate"),
              std::vector<std::string>{"Activate(" + kStatement + ")"});
    ASSERT_EQ(memory_.Saves().size(), 1u);
    EXPECT_EQ(memory_.Saves()[0].snapshot.Text(1, 1), "made before");
}

#ifndef _WIN32  // there the system itself finds the file in any letter case
TEST_F(StatementRunTest, StatementFileIsFoundInAnyLetterCase) {
    // Opened as it is spelled on disk.
    std::ofstream(dir_ / "kpir-2024-weldan.XLS") << "workbook";
    memory_.AddFile(workDir_ + "kpir-2024-weldan.XLS");
    Run(kStatement);
    EXPECT_EQ(memory_.CallsStartingWith("Open"),
              std::vector<std::string>{"Open(" + workDir_ + "kpir-2024-weldan.XLS)"});
}
#endif

// A hidden file is no statement file to open, nor a name to save under: the template would
// be saved over what someone keeps out of sight. Refused before the office is asked.
TEST_F(StatementRunTest, HiddenFileIsNoStatementFile) {
    const std::string name = ".KPiR-2024-Weldan.xls";
    std::ofstream(dir_ / name) << "hidden";
    memory_.AddFile(workDir_ + name);
    memory_.AddOpenWorkbook("KPiR-XRV.xls");
    EXPECT_EQ(Run(name).ending, StatementOutcome::Ending::Reported);
    ASSERT_EQ(statuses_.size(), 1u);
    EXPECT_NE(statuses_[0].find("pliku ukrytego"), std::string::npos) << statuses_[0];
    EXPECT_TRUE(memory_.CallsStartingWith("Open").empty());
    EXPECT_TRUE(memory_.CallsStartingWith("Activate").empty());
    EXPECT_TRUE(memory_.Saves().empty());
}

TEST_F(StatementRunTest, OpenTemplateIsFilledAndSavedUnderTheStatementName) {
    office::MemoryWorkbook& templateFile = PutOnDisk("KPiR-XRV.xls");
    templateFile.SetText(4, 2, "za rok");
    memory_.AddOpenWorkbook("KPiR-XRV.xls").SetText(4, 2, "za rok");
    Run(kStatement);
    EXPECT_TRUE(memory_.CallsStartingWith("Open").empty());
    EXPECT_EQ(memory_.File(workDir_ + kStatement)->Text(4, 2), "tax book");
    EXPECT_EQ(memory_.File(workDir_ + "KPiR-XRV.xls")->Text(4, 2), "za rok");
}

TEST_F(StatementRunTest, TemplateIsOpenedFromDiskWhenNotOpen) {
    PutOnDisk("PiR-wPM.xls");
    memory_.AddOpenWorkbook("KPiR-XRV.xls");
    const std::string name = "PiR-2024-Weldan.xls";
    Run(name);
    EXPECT_EQ(memory_.CallsStartingWith("Open"),
              std::vector<std::string>{"Open(" + workDir_ + "PiR-wPM.xls)"});
    EXPECT_EQ(memory_.File(workDir_ + name)->Text(1, 16), "revenue");
    EXPECT_EQ(memory_.File(workDir_ + "PiR-wPM.xls")->Text(1, 16), "");
}

#ifndef _WIN32  // wine makes no symbolic links
// The office opens the template by its name: a link that leads it out of the working
// directory is not followed (another user's link in a shared folder would have a private
// workbook copied into a statement); one that stays inside is.
TEST_F(StatementRunTest, TemplateLinkedOutOfTheWorkingDirectoryIsNotOpened) {
    const fs::path outside = MakeTempFolder("txrv-private-");
    std::ofstream(outside / "secret.xls") << "workbook";
    fs::create_directories(dir_ / "wzorce");
    std::ofstream(dir_ / "wzorce" / "KPiR-XRV.xls") << "workbook";
    const struct {
        fs::path target;
        bool opened;
    } cases[] = {
        {outside / "secret.xls", false},
        {fs::path("..") / outside.filename() / "secret.xls", false},
        {"wzorce/KPiR-XRV.xls", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.string());
        memory_.ClearCalls();
        statuses_.clear();
        fs::remove(dir_ / kStatement);
        fs::remove(dir_ / "KPiR-XRV.xls");
        fs::create_symlink(c.target, dir_ / "KPiR-XRV.xls");
        memory_.AddFile(workDir_ + "KPiR-XRV.xls");
        const StatementOutcome outcome = Run(kStatement);
        if (c.opened) {
            EXPECT_EQ(outcome.ending, StatementOutcome::Ending::Saved);
            EXPECT_EQ(memory_.CallsStartingWith("Open"),
                      std::vector<std::string>{"Open(" + workDir_ + "KPiR-XRV.xls)"});
            continue;
        }
        EXPECT_EQ(outcome.ending, StatementOutcome::Ending::Reported);
        EXPECT_TRUE(memory_.CallsStartingWith("Open").empty());
        EXPECT_TRUE(memory_.CallsStartingWith("SaveAs").empty());
        EXPECT_EQ(statuses_, std::vector<std::string>{
                                 "KPiR-XRV.xls to dowi\xB9zanie (skr\xF3t) prowadz\xB9"
                                 "ce poza katalog roboczy; nie czytam go. Przenie\x9C tu sam "
                                 "plik albo usu\xF1 dowi\xB9zanie; nic nie zapisano"});
    }
    fs::remove_all(outside);
}
#endif

// A template is needed where the statement is neither open nor on disk, and only the one of its
// kind: a missing one is said as such, with where ours lie, and nothing is opened.
TEST_F(StatementRunTest, MissingTemplateIsSaidForTheKindThatNeedsItOnly) {
    const struct {
        const char* missing;
        std::string statement;
        bool saved;
    } cases[] = {
        {"KPiR-XRV.xls", "KPiR-2024-A.xls", false}, {"KPiR-XRV.xls", "PiR-2024-B.xls", true},
        {"PiR-wPM.xls", "PiR-2024-C.xls", false},   {"PiR-wPM.xls", "KPiR-2024-D.xls", true},
        {"PiR-wPM.xls", "PiR-2024-E.xls", true},  // on disk already: no template needed
    };
    PutOnDisk("PiR-2024-E.xls");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        PutOnDisk("KPiR-XRV.xls");
        PutOnDisk("PiR-wPM.xls");
        fs::remove(dir_ / c.missing);
        statuses_.clear();
        memory_.ClearCalls();
        const StatementOutcome outcome = Run(c.statement, 11, true);
        if (c.saved) {
            EXPECT_EQ(outcome.ending, StatementOutcome::Ending::Saved);
            EXPECT_TRUE(statuses_.empty());
            continue;
        }
        EXPECT_EQ(outcome.ending, StatementOutcome::Ending::Reported);
        EXPECT_TRUE(memory_.CallsStartingWith("Open").empty());
        ASSERT_EQ(statuses_.size(), 1u);
        EXPECT_EQ(statuses_[0], firms::MissingTemplateCaption(c.missing));
        EXPECT_TRUE(statuses_[0].starts_with(std::string("there is no template ") + c.missing +
                                             " in the working directory; copy ours into it from "))
            << statuses_[0];
        EXPECT_TRUE(fs::is_regular_file(firms::OurTemplates() / c.missing));
    }
    EXPECT_EQ(memory_.LiveObjects(), 0);
}

// What the statement box shows in place of a name (a firm without an entity file shows its
// folder's, a working directory without the tax-book template says so) is no name to save
// under: Go says what to do, before the office is asked. A name typed there runs.
TEST_F(StatementRunTest, StatementBoxWithoutANameSaysWhatToDo) {
    const std::string noEntity =
        "the firm has no file Podmiot1.TXT: type the statement's name, e.g. "
        "KPiR-2024-Weldan-20.xls";
    const struct {
        std::string shown;
        bool defaultEntity;
        std::string says;  // empty: it is filled
    } cases[] = {
        {"Weldan-20", true, noEntity},
        {firms::MissingTemplateMessage(), false, firms::MissingTemplateCaption("KPiR-XRV.xls")},
        {firms::MissingTemplateMessage(), true, firms::MissingTemplateCaption("KPiR-XRV.xls")},
        {"KPiR-2024-Weldan-20.xls", true, ""},
        {"PiR-2024-Weldan-20.xls", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        PutOnDisk("KPiR-XRV.xls");
        PutOnDisk("PiR-wPM.xls");
        if (c.shown == firms::MissingTemplateMessage()) fs::remove(dir_ / "KPiR-XRV.xls");
        statuses_.clear();
        memory_.ClearCalls();
        StatementRequest request = Request(c.shown);
        request.defaultEntity = c.defaultEntity;
        request.closeWhenDone = true;
        const StatementOutcome outcome = Run(request);
        if (c.says.empty()) {
            EXPECT_EQ(outcome.ending, StatementOutcome::Ending::Saved);
            EXPECT_TRUE(statuses_.empty());
        } else {
            EXPECT_EQ(outcome.ending, StatementOutcome::Ending::Reported);
            EXPECT_EQ(statuses_, std::vector<std::string>{c.says});
            EXPECT_TRUE(memory_.Calls().empty()) << "the office was asked";
        }
    }
}

TEST_F(StatementRunTest, TitleElsewhereEndsQuietlyWithoutSaving) {
    memory_.AddOpenWorkbook("KPiR-XRV.xls");
    taxBookOutcome_ = TaxBookOutcome::TitleElsewhere;
    const StatementOutcome outcome = Run(kStatement);
    EXPECT_EQ(outcome.ending, StatementOutcome::Ending::TitleElsewhere);
    EXPECT_TRUE(statuses_.empty());
    EXPECT_TRUE(memory_.CallsStartingWith("SaveAs").empty());
    EXPECT_EQ(memory_.LiveObjects(), 0);
}

TEST_F(StatementRunTest, NoTitleIsReportedWithoutSaving) {
    memory_.AddOpenWorkbook("KPiR-XRV.xls");
    taxBookOutcome_ = TaxBookOutcome::NoTitle;
    const StatementOutcome outcome = Run(kStatement);
    EXPECT_EQ(outcome.ending, StatementOutcome::Ending::Reported);
    EXPECT_EQ(statuses_, std::vector<std::string>{kNoTitle});
    EXPECT_TRUE(memory_.CallsStartingWith("SaveAs").empty());
}

// Without layouts of its own the run hands over to the real ones: a name beginning with "PiR"
// to the revenue register, any other (lower-case "pir" included) to the tax book.
TEST_F(StatementRunTest, RunHandsOverToTheRealLayouts) {
    memory_.AddOpenWorkbook("KPiR-XRV.xls");
    StatementRequest request;
    request.firm = "Weldan-20";
    request.firmFolder = "Weldan-20";
    request.ledgerFile = "missing.DFX";
    request.statementName = "pir-2024-Weldan.xls";
    request.statementYear = 2024;
    request.entityName = "Weldan";
    const auto show = [this](const std::string& m) { statuses_.push_back(m); };

    // The tax book finds no title on the empty sheet and says so.
    EXPECT_EQ(RunStatement(source_, request, show).ending, StatementOutcome::Ending::Reported);
    EXPECT_EQ(statuses_, std::vector<std::string>{kNoTitle});

    // The revenue register writes its header, then fails on the missing ledger.
    statuses_.clear();
    memory_.AddOpenWorkbook("PiR-wPM.xls");
    request.statementName = "PiR-2024-Weldan.xls";
    EXPECT_ANY_THROW(RunStatement(source_, request, show));
    EXPECT_EQ(memory_.FindOpen("PiR-wPM.xls")->Text(1, 16), "Weldan");
    EXPECT_TRUE(statuses_.empty());
    EXPECT_TRUE(memory_.Saves().empty());
    EXPECT_EQ(memory_.LiveObjects(), 0);
}

// Every file of the folder and below it, with its bytes (a link as its target's name).
std::map<fs::path, std::string> Contents(const fs::path& folder) {
    std::map<fs::path, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const fs::path relative = fs::relative(entry.path(), folder);
        if (entry.is_symlink()) {
            contents[relative] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            contents[relative] = std::string(std::istreambuf_iterator<char>(in), {});
        } else {
            contents[relative] = "(not a file)";
        }
    }
    return contents;
}

// A statement name is a file name of the working directory, naming an ordinary file or
// nothing yet. Anything else is refused before the office is contacted, and nothing
// changes inside the working directory or outside it.
TEST_F(StatementRunTest, NameThatIsNoFileOfTheWorkingDirectoryIsRefusedUntouched) {
    const fs::path work = dir_ / "work";
    fs::create_directories(work / "WELDAN24");
    fs::create_directory(work / "PiR");
    std::ofstream(work / "KPiR-XRV.xls") << "tax-book template";
    std::ofstream(work / "PiR-wPM.xls") << "revenue template";
    std::ofstream(work / "WELDAN24" / "KPIR2024.DFX") << "ledger";
    std::ofstream(work / "TXRV.INI") << " WELDAN24";
    std::ofstream(dir_ / "important.xls") << "someone's workbook";
    fs::create_directory(work / "Folder.xls");
#ifndef _WIN32
    ASSERT_EQ(mkfifo((work / "Fifo.xls").c_str(), 0600), 0);
    fs::create_symlink("../important.xls", work / "Link.xls");
#endif
    fs::current_path(work);
    const std::map<fs::path, std::string> before = Contents(dir_);

    const struct {
        std::string name, says;
    } cases[] = {
        {"./KPiR-XRV.xls", "nie nazwa pliku"},
        {".\\KPiR-XRV.xls", "nie nazwa pliku"},
        {"PiR/../KPiR-XRV.xls", "nie nazwa pliku"},
        {"PiR\\..\\WELDAN24\\KPIR2024.DFX", "nie nazwa pliku"},
        {"../x.xls", "nie nazwa pliku"},
        {"..", "nie nazwa pliku"},
        {"*.xls", "nie nazwa pliku"},
        {std::string("a\0b.xls", 7), "nie nazwa pliku"},
        {std::string(300, 'x') + ".xls", "za d\xB3uga"},
        {"", "Nie podano nazwy"},
        {"pir-wpm.xls", "plik wzorcowy PiR-wPM.xls"},
        {"KPIR2024.dfx", "(*.DFX)"},
        {"txrv.ini", "TXRV.INI"},
        {"Folder.xls", "nie jest zwyk\xB3ym plikiem"},
#ifdef _WIN32
        {"NUL.xls", "nie jest zwyk\xB3ym plikiem"},
        {"com1", "nie jest zwyk\xB3ym plikiem"},
#else
        {"Fifo.xls", "nie jest zwyk\xB3ym plikiem"},
        {"link.XLS", "dowi\xB9zaniem (skr\xF3tem) do innego pliku"},
#endif
        {".~lock.KPiR-XRV.xls#", "plik blokady dokumentu"},
        {std::string(244, 'x') + ".xls", "za d\xB3uga"},
        {"KPiR-XRV.xls ",
         "ko\xF1"
         "czy si\xEA spacj\xB9 lub kropk\xB9"},
        {"KPiR-XRV.xls.",
         "ko\xF1"
         "czy si\xEA spacj\xB9 lub kropk\xB9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.name + "\"");
        statuses_.clear();
        const StatementOutcome outcome = Run(c.name);
        EXPECT_EQ(outcome.ending, StatementOutcome::Ending::Reported);
        ASSERT_EQ(statuses_.size(), 1u);
        EXPECT_NE(statuses_[0].find(c.says), std::string::npos) << statuses_[0];
        EXPECT_NE(statuses_[0].find("nic nie zapisano"), std::string::npos) << statuses_[0];
    }
    EXPECT_TRUE(memory_.Calls().empty()) << memory_.Calls().front();
    EXPECT_TRUE(handed_.empty());
    EXPECT_EQ(Contents(dir_), before);
}

// Checked again right before saving: the run takes its time, and a link put under the
// name meanwhile is not written through; a second name of a file there is no link: the save
// replaces this name alone.
TEST_F(StatementRunTest, LinkMadeDuringTheRunIsNotWrittenThrough) {
    memory_.AddOpenWorkbook("KPiR-XRV.xls");
    std::ofstream(dir_ / "important.xls") << "someone's workbook";
    const struct {
        std::function<void(const fs::path&, const fs::path&)> link;
        std::string says;  // empty: saved
    } cases[] = {
#ifndef _WIN32  // wine makes no symbolic links
        {[](const fs::path& a, const fs::path& b) { fs::create_symlink(a, b); },
         "dowi\xB9zaniem (skr\xF3tem) do innego pliku"},
#endif
        {[](const fs::path& a, const fs::path& b) { fs::create_hard_link(a, b); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        statuses_.clear();
        memory_.ClearCalls();
        memory_.FindOpen("KPiR-XRV.xls")->modified = false;  // as the last run found it
        duringTaxBook_ = [&] { c.link(dir_ / "important.xls", dir_ / kStatement); };
        const StatementOutcome outcome = Run(kStatement);
        if (c.says.empty()) {
            EXPECT_EQ(outcome.ending, StatementOutcome::Ending::Saved);
            EXPECT_TRUE(statuses_.empty());
            EXPECT_EQ(memory_.CallsStartingWith("SaveAs").size(), 1u);
        } else {
            EXPECT_EQ(outcome.ending, StatementOutcome::Ending::Reported);
            ASSERT_EQ(statuses_.size(), 1u);
            EXPECT_NE(statuses_[0].find(c.says), std::string::npos) << statuses_[0];
            EXPECT_TRUE(memory_.CallsStartingWith("SaveAs").empty());
        }
        fs::remove(dir_ / kStatement);
    }
}

// A tax book's file keeps the months its fill counted, out of the sheet; a revenue register,
// which always shows the whole year, keeps none.
TEST_F(StatementRunTest, TaxBookFileKeepsTheMonthsCounted) {
    PutOnDisk("KPiR-XRV.xls");
    PutOnDisk("PiR-wPM.xls");
    Run(kStatement, 5);
    Run("PiR-2024-Weldan.xls");
    ASSERT_EQ(memory_.Saves().size(), 2u);
    EXPECT_EQ(memory_.Saves()[0].snapshot.notes,
              (std::map<std::string, std::string>{{kCountedMonthsNote, "6"}}));
    EXPECT_TRUE(memory_.Saves()[1].snapshot.notes.empty());
    EXPECT_TRUE(memory_.Saves()[1].snapshot.cells.count({1, 16}));
}

// A statement filled before names its firm in its header; one of another firm is not filled
// over, whether it is open in the office or read from disk, and the firm's own name is proposed
// in its place. A template is never asked, nor a copy of it under the statement's name. A NIP
// is the same however it is written.
TEST_F(StatementRunTest, StatementOfAnotherFirmIsNotFilledOver) {
    const struct {
        std::string what, statement, name, nip, entityNip;
        bool refused;
    } cases[] = {
        {"same firm", kStatement, "Weldan", "NIP: 123-456-78-90", "123-456-78-90", false},
        {"another NIP", kStatement, "Nowak", "NIP: 987-654-32-10", "123-456-78-90", true},
        {"same NIP, other name", kStatement, "Weldan Sp. z o.o.", "NIP: 1234567890",
         "123-456-78-90", false},
        {"no header", kStatement, "", "", "123-456-78-90", false},
        {"a template copy", kStatement, "Nazwa podatnika", "NIP: ", "123-456-78-90", false},
        {"no NIP on either side, other name", kStatement, "Nowak", "NIP: ", "", true},
        {"no NIP on either side, same name", kStatement, "Weldan", "NIP:", "", false},
        {"revenue register of another NIP", "PiR-2024-Weldan.xls", "Nowak", "NIP: 987-654-32-10",
         "123-456-78-90", true},
        {"a template copy, firm without a NIP", kStatement, "Nazwa podatnika", "NIP: ", "", false},
        {"a revenue register template copy, firm without a NIP", "PiR-2024-Weldan.xls",
         "Nazwa podatnika", "NIP: ", "", false},
        {"same NIP, a stray = before it", kStatement, "Weldan", "NIP: 526-000-12-46",
         "=526-000-12-46", false},
        {"same NIP with PL, dots and blanks", kStatement, "Weldan", "NIP: PL 526.000.12.46",
         "526 000 12 46", false},
        {"NIP one digit apart, a stray = before it", kStatement, "Nowak", "NIP: 526-000-12-47",
         "=526-000-12-46", true},
        {"the template's placeholder name with another NIP", kStatement, "Nazwa podatnika",
         "NIP: 987-654-32-10", "123-456-78-90", true},
    };
    for (const bool open : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what + (open ? ", open in the office" : ", on disk"));
            const bool revenue = c.statement.starts_with("PiR");
            const int column = revenue ? 16 : 2;
            office::MemoryWorkbook& workbook =
                open ? memory_.AddOpenWorkbook(c.statement) : PutOnDisk(c.statement);
            workbook.SetText(revenue ? 1 : 2, column, c.name);
            workbook.SetText(3, column, c.nip);
            workbook.SetText(4, 2, "za rok");
            StatementRequest request = Request(c.statement);
            request.entityNip = c.entityNip;
            statuses_.clear();
            handed_.clear();
            const size_t saves = memory_.Saves().size();

            const StatementOutcome outcome = Run(request);
            if (c.refused) {
                EXPECT_EQ(outcome.ending, StatementOutcome::Ending::AnotherFirms);
                EXPECT_EQ(outcome.statementName,
                          c.statement.substr(0, c.statement.size() - 4) + "-Weldan-20.xls");
                ASSERT_EQ(statuses_.size(), 1u);
                EXPECT_NE(statuses_[0].find("firmy " + c.name), std::string::npos) << statuses_[0];
                EXPECT_NE(statuses_[0].find("podaj inn\xB9 nazw\xEA"), std::string::npos);
                EXPECT_NE(statuses_[0].find("je\x9Cli to ta sama firma, usu\xF1 stare "
                                            "zestawienie lub zmie\xF1 jego nazw\xEA"),
                          std::string::npos)
                    << statuses_[0];
                EXPECT_TRUE(handed_.empty());
                EXPECT_EQ(memory_.Saves().size(), saves);
                // What the run opened it closed again; what was open stays as it was.
                EXPECT_EQ(memory_.OpenWorkbooks().size(), open ? 1u : 0u);
            } else {
                EXPECT_EQ(outcome.ending, StatementOutcome::Ending::Saved);
                EXPECT_EQ(memory_.Saves().size(), saves + 1);
            }
            while (!memory_.OpenWorkbooks().empty()) {
                memory_.Close(memory_.OpenWorkbooks().back());
            }
            fs::remove(dir_ / c.statement);
        }
    }

    // Filled from the template, another firm's name in the template's header is no owner.
    PutOnDisk("KPiR-XRV.xls").SetText(3, 2, "NIP: 987-654-32-10");
    memory_.ClearCalls();
    EXPECT_EQ(Run(kStatement).ending, StatementOutcome::Ending::Saved);
    EXPECT_TRUE(memory_.CallsStartingWith("Cells(3,2)").empty());
}

// Nothing is read without a firm and a ledger (the window passes empty texts when none is
// chosen); a year of any century is filled, with the months of its last two digits.
TEST_F(StatementRunTest, NoFirmOrNoLedgerIsReportedBeforeTheOfficeAndAnyYearIsFilled) {
    memory_.AddOpenWorkbook("KPiR-XRV.xls");
    const struct {
        std::string what, firm, ledger;
        std::uint16_t year;
        std::string caption;  // empty: saved
    } cases[] = {
        {"no firm", "", "2024.DFX", 2024, "Nie wybrano firmy; nic nie zapisano"},
        {"no ledger", "Weldan-20", "", 2024, "Nie wybrano pliku ksi\xEAgi; nic nie zapisano"},
        {"1919", "Weldan-20", "2024.DFX", 1919, ""},
        {"1920", "Weldan-20", "2024.DFX", 1920, ""},
        {"2098", "Weldan-20", "2024.DFX", 2098, ""},
        {"2099", "Weldan-20", "2024.DFX", 2099, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        statuses_.clear();
        memory_.ClearCalls();
        StatementRequest request = Request(kStatement);
        request.firm = c.firm;
        request.ledgerFile = c.ledger;
        request.statementYear = c.year;
        const StatementOutcome outcome = Run(request);
        if (c.caption.empty()) {
            EXPECT_EQ(outcome.ending, StatementOutcome::Ending::Saved);
            EXPECT_TRUE(statuses_.empty());
        } else {
            EXPECT_EQ(outcome.ending, StatementOutcome::Ending::Reported);
            EXPECT_EQ(statuses_, std::vector<std::string>{c.caption});
            EXPECT_TRUE(memory_.Calls().empty());
        }
    }
}

const std::string kPdf = "KPiR-2024-Weldan.pdf";
const std::string kSubject = "KPiR-2024-Weldan.xls, NIP 123-456-78-90";

// The request with the PDF asked for or not, closing what the run opened, as a batch does.
StatementRequest WithPdf(StatementRequest request, bool pdf = true) {
    request.closeWhenDone = true;
    request.exportPdf = pdf;
    return request;
}

// A PDF as the office writes it, with the subject in its document info.
void PutPdf(const fs::path& file, const std::string& subjectHex) {
    std::ofstream(file) << "%PDF-1.4\n1 0 obj\n<</Subject<" << subjectHex << ">>>\nendobj\n%%EOF\n";
}

// "KPiR-2024-Weldan.xls, NIP 123-456-78-90" as the office writes it: UTF-16 with its mark.
std::string SubjectHex(const std::string& ascii) {
    static const char* digits = "0123456789ABCDEF";
    std::string hex = "FEFF";
    for (const char c : ascii) {
        hex += "00";
        hex += digits[(c >> 4) & 0xF];
        hex += digits[c & 0xF];
    }
    return hex;
}

TEST_F(StatementRunTest, PdfFollowsTheSaveBeforeTheStatementIsClosed) {
    PutOnDisk("KPiR-XRV.xls");
    const std::tm before = LocalTime(std::time(nullptr));
    const StatementOutcome outcome = Run(WithPdf(Request(kStatement)));
    const std::tm after = LocalTime(std::time(nullptr));
    ASSERT_EQ(outcome.ending, StatementOutcome::Ending::Saved);
    EXPECT_EQ(outcome.pdfPath, fs::path(workDir_ + kPdf));
    EXPECT_TRUE(outcome.pdfFailure.empty());
    const std::vector<std::string>& calls = memory_.Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
              (std::vector<std::string>{"SaveAs(" + workDir_ + kStatement + ")",
                                        "ExportPdf(" + workDir_ + kPdf + "|" + kSubject + ")",
                                        "Close(KPiR-2024-Weldan.xls)"}));
    // Every page carries the firm, the day it was printed and where it stands among the pages.
    ASSERT_EQ(memory_.Exports().size(), 1u);
    const office::PageMarks& marks = memory_.Exports()[0].marks;
    EXPECT_TRUE(marks == StatementPdfMarks("Weldan", "123-456-78-90", before) ||
                marks == StatementPdfMarks("Weldan", "123-456-78-90", after));
    EXPECT_EQ(memory_.LiveObjects(), 0);

    memory_.AddOpenWorkbook("KPiR-XRV.xls");
    memory_.ClearCalls();
    EXPECT_TRUE(Run(WithPdf(Request(kStatement), false)).pdfPath.empty());
    EXPECT_TRUE(memory_.CallsStartingWith("ExportPdf").empty());
}

// No PDF for a statement that was not saved; a PDF that fails leaves the statement saved and
// says so apart.
TEST_F(StatementRunTest, PdfAndSaveFailuresAreToldApart) {
    memory_.AddOpenWorkbook("KPiR-XRV.xls");
    memory_.FailOn("SaveAs", "disk full");
    EXPECT_EQ(Run(WithPdf(Request(kStatement))).ending, StatementOutcome::Ending::Reported);
    EXPECT_TRUE(memory_.CallsStartingWith("ExportPdf").empty());
    memory_.Heal("SaveAs");
    statuses_.clear();

    memory_.AddOpenWorkbook("KPiR-XRV.xls");
    memory_.FailOn("ExportPdf", "no PDF filter");
    const StatementOutcome outcome = Run(WithPdf(Request(kStatement)));
    EXPECT_EQ(outcome.ending, StatementOutcome::Ending::Saved);
    EXPECT_EQ(memory_.Saves().size(), 1u);
    EXPECT_TRUE(outcome.pdfPath.empty());
    EXPECT_EQ(outcome.pdfFailure, kPdf + " nie zapisany: no PDF filter");
    EXPECT_TRUE(statuses_.empty());
    EXPECT_EQ(memory_.LiveObjects(), 0);
}

// What lies under the PDF's name decides: nothing or the statement's own PDF is written over;
// anything else is left as it is, the statement saved all the same.
TEST_F(StatementRunTest, PdfOnlyTheStatementsOwnPdfIsWrittenOver) {
    fs::create_directory(dir_ / "keep");
    std::ofstream(dir_ / "keep" / "x.pdf") << "%PDF-1.4";
    const struct {
        std::string what;
        std::function<void()> put;
        std::string refusal;  // empty: the PDF is written
    } cases[] = {
        {"nothing", [] {}, ""},
        {"its own PDF", [&] { PutPdf(dir_ / kPdf, SubjectHex(kSubject)); }, ""},
        {"another firm's PDF",
         [&] { PutPdf(dir_ / kPdf, SubjectHex("KPiR-2024-Weldan.xls, NIP 1")); },
         "\"" + kPdf + "\" nie powsta\xB3 z zestawienia " + kStatement},
        {"a PDF with no subject", [&] { std::ofstream(dir_ / kPdf) << "%PDF-1.4"; },
         "\"" + kPdf + "\" nie powsta\xB3 z zestawienia " + kStatement},
#ifndef _WIN32
        {"a link", [&] { fs::create_symlink(dir_ / "keep" / "x.pdf", dir_ / kPdf); },
         "\"" + kPdf + "\" jest dowi\xB9zaniem (skr\xF3tem) do innego pliku; PDF nie zapisany"},
#endif
        {"a folder", [&] { fs::create_directory(dir_ / kPdf); },
         "\"" + kPdf + "\" nie jest zwyk\xB3ym plikiem; PDF nie zapisany"},
        {"a second name of another file",
         [&] { fs::create_hard_link(dir_ / "keep" / "x.pdf", dir_ / kPdf); },
         "\"" + kPdf + "\" nie powsta\xB3 z zestawienia " + kStatement},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir_ / kPdf);
        c.put();
        memory_.AddOpenWorkbook("KPiR-XRV.xls");
        memory_.ClearCalls();
        const StatementOutcome outcome = Run(WithPdf(Request(kStatement)));
        EXPECT_EQ(outcome.ending, StatementOutcome::Ending::Saved);
        EXPECT_EQ(memory_.CallsStartingWith("ExportPdf").size(), c.refusal.empty() ? 1u : 0u);
        EXPECT_TRUE(outcome.pdfFailure.starts_with(c.refusal)) << outcome.pdfFailure;
        EXPECT_EQ(outcome.pdfFailure.empty(), c.refusal.empty()) << outcome.pdfFailure;
    }
    std::ifstream kept(dir_ / "keep" / "x.pdf");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "%PDF-1.4");
}

}  // namespace
}  // namespace txrv::statements
