// The frame of a statement run (Go) against the in-memory spreadsheet: the template
// guard, the guarded steps and their captions, the workbook search, and what is saved.
#include "sheet/statement_run.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/native_path.h"
#include "sheet/memory/memory_spreadsheet.h"

namespace txrv::sheet {
namespace {

namespace fs = std::filesystem;

// The literal is split because a hex escape takes in every hex digit that follows it: unsplit, the
// "ad" of the next word would become part of \xBF. The captions hold one byte per Polish letter,
// not UTF-8, and the comparisons below are byte for byte.
const std::string kNoSpreadsheet =
    "Nie ma \xBF"
    "adnego Excela w systemie";
// Split after \xB3 for the same reason, as "a" is a hex digit. \x9C needs no split, since the "n"
// after it is not one.
const std::string kEditingCell =
    "Edytujesz w\xB3"
    "a\x9Cnie kom\xF3rk\xEA w Excelu";
const std::string kNoTitle = "Arkusz nie ma tytu\xB3u \"za rok\" - nie zapisany";
// Begins with "KPiR", not "PiR", so a run of this name takes the tax book layout and the template
// KPiR-XRV.xls.
const std::string kStatement = "KPiR-2024-Weldan.xls";

// What the run handed to a statement layout.
struct Handed {
    // Which of the two recording layouts was called: "revenue" or "taxBook".
    std::string kind;
    // Kept by value, so it can still be examined after the run that passed it has ended.
    StatementContext context;
    // Stays 0 for the revenue layout, which is given no month limit.
    std::uint16_t monthLimit = 0;
};

// A tax-book run of kStatement whose layout writes B4.
StatementOutcome RunOn(ApplicationSource& source, std::vector<std::string>& statuses) {
    // Only the tax book layout is supplied, because kStatement never leads to the revenue one. The
    // source comes from the caller, so that each case can bring a spreadsheet with failures of its
    // own.
    StatementRequest request;
    request.firm = "Weldan-20";
    request.statementName = kStatement;
    StatementWriters writers;
    writers.taxBook = [](Application& app, const StatementContext&, std::uint16_t) {
        app.SetCell(4, 2, CellValue::Text("x"));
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
        // mkdtemp overwrites the X's in place, so the pattern has to be a writable string, and it
        // holds the real folder name only after the call.
        std::string pattern = (fs::temp_directory_path() / "txrv-run-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // The working directory belongs to the whole process, so the old one is remembered here
        // and put back in TearDown. Otherwise later tests would start in a deleted folder.
        previous_ = fs::current_path();
        fs::current_path(dir_);
        // Taken only after the change of directory, and from WorkDir rather than dir_: the
        // expected call texts must spell the path as the run does, and the two differ when the
        // temporary folder is reached through a link.
        workDir_ = WorkDir().string() + "/";
    }
    void TearDown() override {
        // Leave the folder before deleting it.
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }

    // A workbook file both on the real disk (for the directory search) and on the fake one.
    MemoryWorkbook& PutOnDisk(const std::string& name) {
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before a run looks for it. Its content does not matter; the cells come from the
        // fake workbook returned below, which a test may fill further.
        std::ofstream(dir_ / name) << "workbook";
        return memory_.AddFile(workDir_ + name);
    }

    // Runs the frame on the fixture's own spreadsheet. Statuses and handed contexts pile up over
    // several runs in one test, so a loop that counts them has to clear them first. The default
    // month index 11 gives the month limit 12, the whole year.
    StatementOutcome Run(const std::string& name, int monthIndex = 11, bool closeWhenDone = false) {
        StatementRequest request;
        request.closeWhenDone = closeWhenDone;
        request.firm = "Weldan-20";
        request.ledgerFile = "2024.DFX";
        request.statementName = name;
        request.monthIndex = monthIndex;
        request.statementYear = 2024;
        request.entityName = "Weldan";
        request.entityNip = "123-456-78-90";
        StatementWriters writers;
        writers.revenue = [this](Application& app, const StatementContext& context) {
            handed_.push_back({"revenue", context, 0});
            app.SetCell(1, 16, CellValue::Text("revenue"));
        };
        writers.taxBook = [this](Application& app, const StatementContext& context,
                                 std::uint16_t monthLimit) {
            handed_.push_back({"taxBook", context, monthLimit});
            // With the outcomes NoTitle and TitleElsewhere the sheet is left untouched.
            if (taxBookOutcome_ == TaxBookOutcome::Written) {
                app.SetCell(4, 2, CellValue::Text("tax book"));
            }
            return taxBookOutcome_;
        };
        return RunStatement(
            source_, request, [this](const std::string& m) { statuses_.push_back(m); }, writers);
    }

    fs::path dir_;
    fs::path previous_;
    std::string workDir_;
    // Must be declared before source_, which is built from it; members are initialised in the
    // order of declaration.
    MemorySpreadsheet memory_;
    MemoryApplicationSource source_{memory_};
    std::vector<std::string> statuses_;
    std::vector<Handed> handed_;
    // What the recording tax book layout answers; a test sets it before Run to drive the other
    // endings.
    TaxBookOutcome taxBookOutcome_ = TaxBookOutcome::Written;
};

TEST_F(StatementRunTest, WorkDirIsTheCurrentDirectory) {
    // The canonical form is compared because the temporary path itself may contain a symbolic
    // link.
    EXPECT_EQ(WorkDir(), fs::canonical(dir_));
}

// A request to write to the template itself is turned into a new name: the firm goes before the
// extension, and the letter case of the typed name is kept. The guard ignores letter case when it
// compares, so "KPIR-XRV.XLS" is caught too.
TEST_F(StatementRunTest, TemplateNameGetsTheFirmAndNothingElseHappens) {
    const struct {
        std::string name, renamed;
    } cases[] = {
        {"KPiR-XRV.xls", "KPiR-XRV-Weldan-20.xls"},
        {"kpir-xrv.xls", "kpir-xrv-Weldan-20.xls"},
        {"KPIR-XRV.XLS", "KPIR-XRV-Weldan-20.XLS"},
        {"PiR-wPM.xls", "PiR-wPM-Weldan-20.xls"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StatementOutcome outcome = Run(c.name);
        EXPECT_EQ(outcome.ending, StatementOutcome::Ending::Renamed);
        EXPECT_EQ(outcome.statementName, c.renamed);
        EXPECT_TRUE(outcome.savedPath.empty());
    }
    // The message part is evaluated only when the check fails, so front() is not reached on an
    // empty list. An empty list also means that no instance was even asked for.
    EXPECT_TRUE(memory_.Calls().empty()) << memory_.Calls().front();
    EXPECT_TRUE(statuses_.empty());
}

TEST_F(StatementRunTest, KindIsChosenByPiRWithItsLetterCase) {
    // "pir-wpm.xls" is not the revenue template's name in this letter case: its template is
    // the tax book's, so it passes the guard and runs the tax book.
    PutOnDisk("KPiR-XRV.xls");
    PutOnDisk("PiR-wPM.xls");
    const struct {
        std::string name, kind;
    } cases[] = {
        {"pir-wpm.xls", "taxBook"},
        {"pir-2024-Weldan.xls", "taxBook"},
        {"PIR-2024-Weldan.xls", "taxBook"},
        {"PiR-2024-Weldan.xls", "revenue"},
        {kStatement, "taxBook"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that the size check below counts the layouts called by this run alone.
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
    // The index counts from 0 and the limit is one more: 4 (May) gives 5, and -1 gives 0, so no
    // month at all is within the limit.
    for (int index : {-1, 0, 4, 11}) {
        SCOPED_TRACE(index);
        handed_.clear();
        Run(kStatement, index);
        ASSERT_EQ(handed_.size(), 1u);
        EXPECT_EQ(handed_[0].monthLimit, index + 1);
        // The ledger path is joined with a backslash on every platform, as firm folder and file
        // name.
        EXPECT_EQ(handed_[0].context.ledgerPath, "Weldan-20\\2024.DFX");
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
    // The whole conversation in order. The open workbooks are gone through twice, first for the
    // statement's name and then for the template's, hence the repeated Count, Item and Name.
    // Between the two the disk is searched, which leaves no call here because nothing is found.
    // The layout writes after Activate and before SaveAs.
    EXPECT_EQ(memory_.Calls(),
              (std::vector<std::string>{"ObtainRunning", "SetVisible(1)", "SetScreenUpdating(1)",
                                        "GetWorkbooks", "Count", "Item(1)", "Name(KPiR-XRV.xls)",
                                        "Count", "Item(1)", "Name(KPiR-XRV.xls)",
                                        "Activate(KPiR-XRV.xls)", "SetCell(4,2,Text:tax book)",
                                        "SaveAs(" + workDir_ + kStatement + ")"}));
    EXPECT_EQ(memory_.LiveObjects(), 0);
    EXPECT_TRUE(statuses_.empty());
}

TEST_F(StatementRunTest, NewInstanceIsStartedWhenNoneRuns) {
    source_.SetRunning(false);
    PutOnDisk("KPiR-XRV.xls");
    EXPECT_EQ(Run(kStatement).ending, StatementOutcome::Ending::Saved);
    // A running instance is asked for first, and only when there is none is a new one started.
    EXPECT_EQ(memory_.CallsStartingWith("ObtainRunning").size(), 1u);
    EXPECT_EQ(memory_.CallsStartingWith("StartNew").size(), 1u);
}

// A guarded step that fails shows its caption, saves nothing and releases everything.
TEST_F(StatementRunTest, GuardedFailuresShowTheirCaptionAndSaveNothing) {
    const struct {
        std::string what;
        // Applied after the template is open, so the arranged fault is the only thing that keeps
        // the run from saving.
        std::function<void(MemorySpreadsheet&, MemoryApplicationSource&)> arrange;
        std::string caption;
        std::string lastCall;
    } cases[] = {
        {"no instance at all",
         [](MemorySpreadsheet&, MemoryApplicationSource& source) {
             source.SetRunning(false);
             source.SetCanStart(false);
         },
         kNoSpreadsheet, "StartNew"},
        {"Visible refused",
         [](MemorySpreadsheet& m, MemoryApplicationSource&) { m.FailOn("SetVisible", "busy"); },
         kEditingCell, "SetVisible(1)"},
        {"SaveAs refused",
         [](MemorySpreadsheet& m, MemoryApplicationSource&) { m.FailOn("SaveAs", "disk full"); },
         kStatement + " nie zapisany", "SaveAs(" + workDir_ + kStatement + ")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A spreadsheet of its own for each case, so that a failure arranged for one does not
        // carry over to the next.
        MemorySpreadsheet memory;
        MemoryApplicationSource source(memory);
        memory.AddOpenWorkbook("KPiR-XRV.xls");
        c.arrange(memory, source);
        std::vector<std::string> statuses;

        const StatementOutcome outcome = RunOn(source, statuses);
        EXPECT_EQ(outcome.ending, StatementOutcome::Ending::Reported);
        EXPECT_EQ(statuses, std::vector<std::string>{c.caption});
        // The failing step is the last call, so the run stops there and does not try the steps
        // after it.
        EXPECT_EQ(memory.Calls().back(), c.lastCall);
        EXPECT_TRUE(memory.Saves().empty());
        EXPECT_EQ(memory.LiveObjects(), 0);
    }
}

TEST_F(StatementRunTest, RefusedSaveLeavesTheWorkbookOpenAndFilled) {
    memory_.AddOpenWorkbook("KPiR-XRV.xls");
    memory_.FailOn("SaveAs", "disk full");
    Run(kStatement);
    // Still found under the template's name: a refused save does not rename the open workbook, and
    // the user can save the filled sheet by hand.
    ASSERT_NE(memory_.FindOpen("KPiR-XRV.xls"), nullptr);
    EXPECT_EQ(memory_.FindOpen("KPiR-XRV.xls")->Text(4, 2), "tax book");
}

// Any other failure ends the run with the component's own text and no caption.
TEST_F(StatementRunTest, UnguardedFailuresThrowAndReportNothing) {
    // The steps around and between the guarded ones. Moving one of them under a guard would turn
    // its exception into a caption and fail here.
    for (const std::string member :
         {"SetScreenUpdating", "GetWorkbooks", "Count", "Item", "Name", "Activate", "SetCell"}) {
        SCOPED_TRACE(member);
        MemorySpreadsheet memory;
        MemoryApplicationSource source(memory);
        memory.AddOpenWorkbook("KPiR-XRV.xls");
        memory.FailOn(member, "refused: " + member);
        std::vector<std::string> statuses;
        try {
            RunOn(source, statuses);
            ADD_FAILURE() << "no exception";
        } catch (const SpreadsheetError& e) {
            EXPECT_EQ(e.what(), "refused: " + member);
        }
        EXPECT_TRUE(statuses.empty());
        EXPECT_TRUE(memory.Saves().empty());
        EXPECT_EQ(memory.LiveObjects(), 0);
    }
}

TEST_F(StatementRunTest, OpenWorkbookOfTheExactNameIsReusedNotReopened) {
    // The three copies carry different texts in A1, so the saved snapshot tells which one was
    // used. The search order over all these tests is: open statement, statement file on disk, open
    // template, template file on disk.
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

    // The failure comes in the layout, after the workbook was opened, so closing has to happen on
    // the way out of the exception as well.
    memory_.FailOn("SetCell", "refused");
    EXPECT_THROW(Run(kStatement, 11, true), SpreadsheetError);
    EXPECT_TRUE(memory_.OpenWorkbooks().empty());
    // Without this the third run would throw at the same cell.
    memory_.Heal("SetCell");

    // Open before the run begins, so it is the one workbook left afterwards, even though
    // closeWhenDone is set.
    memory_.AddOpenWorkbook(kStatement);
    Run(kStatement, 11, true);
    EXPECT_EQ(memory_.OpenWorkbooks().size(), 1u);
    EXPECT_EQ(memory_.LiveObjects(), 0);
}

// Open workbooks are matched by exact name, unlike files on disk, which are found in any letter
// case. The run therefore passes over the first workbook and fills the template.
TEST_F(StatementRunTest, OpenWorkbookInAnotherLetterCaseDoesNotCount) {
    memory_.AddOpenWorkbook("kpir-2024-weldan.xls").SetText(1, 1, "other case");
    memory_.AddOpenWorkbook("KPiR-XRV.xls").SetText(1, 1, "template");
    Run(kStatement);
    ASSERT_EQ(memory_.Saves().size(), 1u);
    EXPECT_EQ(memory_.Saves()[0].snapshot.Text(1, 1), "template");
}

TEST_F(StatementRunTest, StatementFileOnDiskIsOpenedBeforeTheOpenTemplate) {
    // Taking the template first would start again from an empty sheet and save it over the
    // statement made before.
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

TEST_F(StatementRunTest, StatementFileIsFoundInAnyLetterCase) {
    // Opened as it is spelled on disk.
    std::ofstream(dir_ / "kpir-2024-weldan.XLS") << "workbook";
    // The fake file needs the spelling used on disk, because that is the path the run passes to
    // Open.
    memory_.AddFile(workDir_ + "kpir-2024-weldan.XLS");
    Run(kStatement);
    EXPECT_EQ(memory_.CallsStartingWith("Open"),
              std::vector<std::string>{"Open(" + workDir_ + "kpir-2024-weldan.XLS)"});
}

TEST_F(StatementRunTest, HiddenFileOrFolderIsNoStatementFile) {
    for (const std::string& name : {std::string(".KPiR-2024-Weldan.xls"), kStatement}) {
        SCOPED_TRACE(name);
        // Each pass looks only at its own Open and Activate calls.
        memory_.ClearCalls();
        // Does nothing when the path does not exist, so the first pass needs no check.
        fs::remove_all(dir_ / kStatement);
        if (name == kStatement) {
            fs::create_directory(dir_ / name);
        } else {
            std::ofstream(dir_ / name) << "hidden";
        }
        // The fake could open this path, so the absence of an Open call shows that the directory
        // search passed over the entry, not that opening failed.
        memory_.AddFile(workDir_ + name);
        memory_.AddOpenWorkbook("KPiR-XRV.xls");
        Run(name);
        EXPECT_TRUE(memory_.CallsStartingWith("Open").empty());
        EXPECT_EQ(memory_.CallsStartingWith("Activate"),
                  std::vector<std::string>{"Activate(KPiR-XRV.xls)"});
    }
}

TEST_F(StatementRunTest, OpenTemplateIsFilledAndSavedUnderTheStatementName) {
    MemoryWorkbook& templateFile = PutOnDisk("KPiR-XRV.xls");
    templateFile.SetText(4, 2, "za rok");
    memory_.AddOpenWorkbook("KPiR-XRV.xls").SetText(4, 2, "za rok");
    Run(kStatement);
    EXPECT_TRUE(memory_.CallsStartingWith("Open").empty());
    EXPECT_EQ(memory_.File(workDir_ + kStatement)->Text(4, 2), "tax book");
    // The open workbook and the file are separate copies. Filling the open one and saving it under
    // another name leaves the template file as it was, ready for the next statement.
    EXPECT_EQ(memory_.File(workDir_ + "KPiR-XRV.xls")->Text(4, 2), "za rok");
}

TEST_F(StatementRunTest, TemplateIsOpenedFromDiskWhenNotOpen) {
    PutOnDisk("PiR-wPM.xls");
    // The tax book's template is open but does not serve a "PiR" statement: only the template of
    // the same kind is looked for.
    memory_.AddOpenWorkbook("KPiR-XRV.xls");
    const std::string name = "PiR-2024-Weldan.xls";
    Run(name);
    EXPECT_EQ(memory_.CallsStartingWith("Open"),
              std::vector<std::string>{"Open(" + workDir_ + "PiR-wPM.xls)"});
    EXPECT_EQ(memory_.File(workDir_ + name)->Text(1, 16), "revenue");
    EXPECT_EQ(memory_.File(workDir_ + "PiR-wPM.xls")->Text(1, 16), "");
}

TEST_F(StatementRunTest, MissingTemplateEndsTheRunWithTheOpenError) {
    // Only the other kind's template is open. The run does not check the disk for its own template
    // beforehand; it asks for it to be opened and passes on the error, before any layout is
    // called.
    memory_.AddOpenWorkbook("PiR-wPM.xls");
    EXPECT_THROW(Run(kStatement), SpreadsheetError);
    EXPECT_EQ(memory_.Calls().back(), "Open(" + workDir_ + "KPiR-XRV.xls)");
    EXPECT_TRUE(statuses_.empty());
    EXPECT_TRUE(handed_.empty());
    EXPECT_EQ(memory_.LiveObjects(), 0);
}

TEST_F(StatementRunTest, TitleElsewhereEndsQuietlyWithoutSaving) {
    memory_.AddOpenWorkbook("KPiR-XRV.xls");
    // This outcome has an ending of its own and no caption, unlike NoTitle, which is reported with
    // one. Neither is saved.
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
    // No such ledger exists. The tax book run ends at the title and never shows it, while the
    // revenue run gets as far as the ledger and throws.
    request.ledgerFile = "missing.DFX";
    request.statementName = "pir-wpm.xls";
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
    // The header written before the failure stays in the open workbook; nothing is rolled back,
    // but nothing is saved either.
    EXPECT_EQ(memory_.FindOpen("PiR-wPM.xls")->Text(1, 16), "Weldan");
    EXPECT_TRUE(statuses_.empty());
    EXPECT_TRUE(memory_.Saves().empty());
    EXPECT_EQ(memory_.LiveObjects(), 0);
}

}  // namespace
}  // namespace txrv::sheet
