// The main window's logic over a view without a toolkit: what its handlers (creation, firm
// picked, Go, The End, close) put into the controls and the caption, and what they hand to
// the statement run.
#include "window/main_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fake_form_view.h"
#include "firms/entity_file.h"
#include "firms/working_directory.h"
#include "ledger/read_progress.h"
#include "ledger/reader.h"
#include "office/memory/memory_spreadsheet.h"
#include "office/spreadsheet.h"
#include "platform/native_path.h"
#include "statements/statement_run.h"
#include "support/work_dir.h"
#include "tools/ledger_writer.h"
#include "window/form_layout.h"
#include "window_fixture.h"

namespace txrv::window {
namespace {

using Items = std::vector<std::string>;

// "Łódź" in Windows-1250, as the window holds it.
const std::string kLodz = "\xA3\xF3\x64\x9F";

class MainFormTest : public ::testing::Test {
  protected:
    void SetUp() override { MakeTwoFirms(); }

    std::unique_ptr<FakeWindow> Open(office::ApplicationSource& source) {
        return std::make_unique<FakeWindow>(source);
    }
    std::unique_ptr<FakeWindow> Open() { return Open(refusing_); }

    WorkDir dir_;
    RefusingSource refusing_;
};

TEST_F(MainFormTest, WithoutSettingsFileOpensAsDesigned) {
    auto window = Open();
    FakeFormView& view = window->view;
    EXPECT_EQ(view.width, 468);
    EXPECT_EQ(view.height, 157);
    EXPECT_EQ(view.caption, "TXRV   Orvik-(Xervalo)");
    EXPECT_EQ(view[Combo::Firm].items, Items({" Alfa21", " WELDAN20"}));
    EXPECT_FALSE(view[Combo::Firm].editable);
    EXPECT_EQ(view[Combo::Firm].index, -1);
    EXPECT_EQ(view[Combo::Firm].text, "");
    EXPECT_EQ(view[Combo::Firm].visibleItems, 30);
    EXPECT_EQ(view[Combo::Ledger].text, " INNY2010.DFX");
    EXPECT_TRUE(view[Combo::Ledger].editable);
    EXPECT_EQ(view[Combo::Statement].text, "Zest");
    EXPECT_FALSE(view[Combo::MonthLimit].editable);
    EXPECT_EQ(view[Combo::MonthLimit].text, "");
    EXPECT_EQ(view[Combo::MonthLimit].items.size(), 12u);
    EXPECT_EQ(view[Combo::MonthLimit].items.front(), " 01");
    EXPECT_EQ(window->form.State().versionText, "2.2");
    EXPECT_TRUE(view.errorBoxes.empty());
    // A status message reaches this window's caption.
    window->form.ShowStatus("shown");
    EXPECT_EQ(view.caption, "   TXRV 2.2   shown");
    EXPECT_EQ(window->form.State().statusText, "shown");
}

TEST_F(MainFormTest, WithSettingsFileResizesAndSelectsTheRememberedFirm) {
    const struct {
        const char* title;
        std::string settings;
        std::string firm;  // the firm combo's text afterwards
        bool twoAlike;     // needs two folders whose names differ in letter case alone
    } cases[] = {
        {"exact", " WELDAN20", " WELDAN20", false},
        {"other letter case", " weldan20\r\n", " WELDAN20", false},
        {"no longer listed", " Gone", "", false},
        {"empty", "", "", false},
        {"the exact one of two alike", " Firma24", " Firma24", true},
        {"the other exact one", " FIRMA24", " FIRMA24", true},
        {"letter case alone, two alike", " firma24", "", true},
    };
    WorkDir::File("Firma24/A.DFX");
    WorkDir::File("FIRMA24/A.DFX");
    // A disk that ignores letter case (Windows) holds one folder of the two.
    const bool twoAlike = !std::filesystem::equivalent("Firma24", "FIRMA24");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        if (c.twoAlike && !twoAlike) continue;
        WorkDir::File("TXRV.INI", c.settings);
        auto window = Open();
        FakeFormView& view = window->view;
        EXPECT_EQ(view.width, 495);
        EXPECT_EQ(view.height, 128 + kMessageLineGrowth);  // the designed 128 and the message line
        EXPECT_EQ(view[Combo::Firm].text, c.firm);
        if (c.firm.empty()) {
            // The firm handler ran for no firm: the ledger combo is emptied, and nothing else
            // changes.
            EXPECT_EQ(view[Combo::Ledger].text, "");
            EXPECT_EQ(view[Combo::Statement].text, "Zest");
            EXPECT_EQ(view.caption, "TXRV   Orvik-(Xervalo)");
        }
    }
}

TEST_F(MainFormTest, PickedFirmFillsLedgersNameStatementsAndMonth) {
    WorkDir::File("TXRV.INI", " WELDAN20");
    WorkDir::File("PiR-2020-Firma-\xC5\x81\xC3\xB3\x64\xC5\xBA.xls");  // UTF-8 on disk
    auto window = Open();
    FakeFormView& view = window->view;
    EXPECT_EQ(view[Combo::Ledger].items, Items({" INNY2010.DFX", " MALY2010.DFX"}));
    EXPECT_EQ(view[Combo::Ledger].text, " INNY2010.DFX");
    EXPECT_FALSE(view[Combo::Ledger].editable);
    EXPECT_EQ(view[Combo::Ledger].visibleItems, 30);
    const FormState& state = window->form.State();
    EXPECT_EQ(state.statementYear, 2020);
    EXPECT_EQ(state.entityNip, "526-10-20-300");
    EXPECT_EQ(state.entityName, "Firma " + kLodz + " ABC");
    EXPECT_EQ(view.caption, "   TXRV 2.2   Firma " + kLodz + " ABC");
    EXPECT_EQ(state.statusText, state.entityName);
    EXPECT_TRUE(view[Combo::Statement].editable);
    EXPECT_EQ(view[Combo::Statement].visibleItems, 30);
    EXPECT_EQ(view[Combo::Statement].text, "KPiR-2020-Firma-" + kLodz + ".xls");
    EXPECT_EQ(view[Combo::Statement].items,
              Items({"KPiR-2020-Firma-" + kLodz + ".xls", "PiR-2020-Firma-" + kLodz + ".xls",
                     "PiR-2020-Firma-" + kLodz + ".xls", "PiR-wPM.xls"}));
    EXPECT_EQ(view[Combo::Statement].index, 0);
    EXPECT_EQ(view[Combo::MonthLimit].text, " 12");

    // Picking a firm without an entity file: defaults, the folder's name as the statement, caption
    // kept.
    view.Pick(Combo::Firm, 0);
    EXPECT_EQ(view[Combo::Firm].text, " Alfa21");
    EXPECT_EQ(state.statementYear, 2021);
    EXPECT_EQ(state.entityName, "Orvik-Soft Brenvica");
    EXPECT_EQ(view[Combo::Statement].text, "Alfa21");
    EXPECT_EQ(view.caption, "   TXRV 2.2   Firma " + kLodz + " ABC");
    EXPECT_TRUE(view.errorBoxes.empty());
}

// A window opened in a folder without firm folders says so and what a working directory holds,
// and offers another folder: a firm folder's parent, else one the user picks. A folder taken is
// entered and remembered; a working directory is used without a question.
TEST_F(MainFormTest, AFolderWithoutFirmsIsSaidAndAnotherOffered) {
    namespace fs = std::filesystem;
    const fs::path workDir = fs::current_path();
    const struct {
        const char* title;
        fs::path start;                // where the window opens
        std::vector<bool> answers;     // to the questions, in turn
        std::optional<fs::path> pick;  // in the folder dialog
        fs::path end;                  // the working directory afterwards
        const char* said;              // in the message line afterwards; "" for nothing
        int questions;
    } cases[] = {
        {"a working directory", workDir, {}, {}, workDir, "", 0},
        {"a firm folder, its parent taken", workDir / "WELDAN20", {true}, {}, workDir, "", 1},
        {"a firm folder, the user stays",
         workDir / "WELDAN20",
         {false},
         {},
         workDir / "WELDAN20",
         "WELDAN20 is a firm folder (it holds ledger files, *.DFX), not a working directory",
         1},
        {"no firms, another folder picked", workDir / "Empty", {true}, workDir, workDir, "", 1},
        {"no firms, a firm folder picked, then its parent",
         workDir / "Empty",
         {true, true},
         workDir / "WELDAN20",
         workDir,
         "",
         2},
        {"no firms, the user stays",
         workDir / "Empty",
         {false},
         {},
         workDir / "Empty",
         "There is no firm folder in",
         1},
        {"no firms, the dialog cancelled",
         workDir / "Empty",
         {true},
         {},
         workDir / "Empty",
         "(each with its ledger files, *.DFX, and Podmiot1.TXT) and the templates KPiR-XRV.xls "
         "and PiR-wPM.xls",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        fs::current_path(c.start);
        std::vector<std::string> questions;
        fs::path remembered;
        FolderChoice choice;
        choice.remembered = {[&] { return remembered; },
                             [&](const fs::path& folder) { remembered = folder; }};
        choice.ask.confirm = [&](const std::string& question) {
            questions.push_back(question);
            return questions.size() <= c.answers.size() && c.answers[questions.size() - 1];
        };
        choice.ask.chooseFolder = [&](const fs::path&) { return c.pick; };
        choice.ask.copyTemplates = [](const fs::path&, const std::vector<std::string>&) {
            return false;
        };
        FakeWindow window(refusing_, choice);
        EXPECT_EQ(fs::current_path(), c.end);
        EXPECT_EQ(questions.size(), static_cast<std::size_t>(c.questions));
        const bool moved = c.end != c.start;
        EXPECT_EQ(remembered, moved ? c.end : fs::path());
        EXPECT_EQ(window.view[Combo::Firm].items.size(), c.end == workDir ? 2u : 0u);
        EXPECT_NE(window.view.message.find(c.said), std::string::npos) << window.view.message;
        if (*c.said == '\0') {
            EXPECT_EQ(window.view.message, "");
            EXPECT_EQ(window.view.caption, "TXRV   Orvik-(Xervalo)");
        } else {
            EXPECT_EQ(window.view.caption, "   TXRV 2.2   " + window.view.message);
            // The question said the same first.
            EXPECT_EQ(questions.back().rfind(window.view.message, 0), 0u) << questions.back();
        }
        EXPECT_TRUE(window.view.errorBoxes.empty());
        fs::current_path(workDir);
    }
}

TEST_F(MainFormTest, MissingTemplateIsShownInTheStatementCombo) {
    std::filesystem::remove("KPiR-XRV.xls");
    WorkDir::File("TXRV.INI", " WELDAN20");
    auto window = Open();
    EXPECT_EQ(window->view[Combo::Statement].text,
              " Nie widz\xEA pliku wzorcowego \"KPiR-XRV.xls\".");
    EXPECT_TRUE(window->view[Combo::Statement].items.empty());
    EXPECT_EQ(window->view[Combo::MonthLimit].index, -1);
}

TEST_F(MainFormTest, TheEndClosesAndWritesTheSettingsFile) {
    const struct {
        int firm;
        const char* written;
    } cases[] = {{1, " WELDAN20"}, {0, " Alfa21"}, {-1, ""}};
    auto window = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        window->view.open = true;
        window->view.SetSelection(Combo::Firm, c.firm);
        window->form.TheEndPressed();
        EXPECT_FALSE(window->view.open);
        EXPECT_EQ(WorkDir::Read("TXRV.INI"), c.written);
    }
    EXPECT_TRUE(window->view.errorBoxes.empty());
}

TEST_F(MainFormTest, SettingsFileThatCannotBeWrittenAbandonsOneCloseOnly) {
    WorkDir::Folder("TXRV.INI");
    auto window = Open();
    EXPECT_FALSE(window->form.CloseAsked());
    // Picking a firm (or Go) in between: the next close is again the first in a row.
    window->view.Pick(Combo::Firm, 0);
    window->form.TheEndPressed();
    EXPECT_TRUE(window->view.open);
    window->form.GoPressed();
    EXPECT_FALSE(window->form.CloseAsked());
    // The second close in a row goes through, so the user can always quit.
    window->form.TheEndPressed();
    EXPECT_FALSE(window->view.open);
    EXPECT_EQ(window->view.errorBoxes, Items(4, "File access denied."));
}

TEST_F(MainFormTest, GoOnTheTemplatesNameProposesAnotherWithoutTheOffice) {
    WorkDir::File("TXRV.INI", " WELDAN20");
    auto window = Open();
    window->view.SetText(Combo::Statement, "kpir-xrv.xls");
    window->form.GoPressed();
    EXPECT_EQ(window->view[Combo::Statement].text, "kpir-xrv-WELDAN20.xls");
    EXPECT_EQ(refusing_.calls, 0);

    // A real name reaches the spreadsheet source, whose refusal goes to the caption.
    window->view.SetText(Combo::Statement, "KPiR-2020-Firma.xls");
    window->form.GoPressed();
    EXPECT_EQ(refusing_.calls, 2);
    EXPECT_EQ(window->view.caption,
              "   TXRV 2.2   Nie ma \xBF"
              "adnego Excela w systemie: none");
    EXPECT_TRUE(window->view.errorBoxes.empty());
}

// Go waiting for another run to let go of the office, as the office's source tells the
// window: the caption says what for, only The End answers meanwhile, and The End closes the
// window with no error box.
TEST_F(MainFormTest, GoWaitingForTheOfficeSaysSoAndTheEndStillCloses) {
    struct WaitingSource : office::ApplicationSource {
        FakeWindow* window = nullptr;
        std::string caption;
        bool inputsEnabled = true;
        std::unique_ptr<office::Application> ObtainRunning() override {
            window->view.meanwhile = [this] { window->form.TheEndPressed(); };
            const bool openAfter = window->form.ShowOfficeWait("Waiting for another run");
            caption = window->view.caption;
            inputsEnabled = window->view.inputsEnabled;
            if (!openAfter) {
                window->form.ShowOfficeWait("");
                throw office::OfficeNotAnswering("given up");
            }
            throw office::SpreadsheetError("still open");
        }
        std::unique_ptr<office::Application> StartNew() override { return ObtainRunning(); }
    } waiting;
    WorkDir::File("TXRV.INI", " WELDAN20");
    FakeWindow window(waiting);
    waiting.window = &window;
    window.view.SetText(Combo::Statement, "KPiR-2020-Firma.xls");
    window.form.GoPressed();
    EXPECT_EQ(waiting.caption, "   TXRV 2.2   Waiting for another run");
    EXPECT_FALSE(waiting.inputsEnabled);
    EXPECT_FALSE(window.view.open);
    EXPECT_TRUE(window.view.inputsEnabled);
    EXPECT_EQ(window.view.caption, "   TXRV 2.2   ");
    EXPECT_EQ(WorkDir::Read("TXRV.INI"), " WELDAN20");
    EXPECT_TRUE(window.view.errorBoxes.empty());
}

// An office that stops answering while the window stays open is an error the box shows.
TEST_F(MainFormTest, OfficeNotAnsweringWithTheWindowOpenShowsTheErrorBox) {
    struct SilentSource : office::ApplicationSource {
        std::unique_ptr<office::Application> ObtainRunning() override {
            throw office::OfficeNotAnswering("LibreOffice does not answer");
        }
        std::unique_ptr<office::Application> StartNew() override { return ObtainRunning(); }
    } silent;
    WorkDir::File("TXRV.INI", " WELDAN20");
    FakeWindow window(silent);
    window.view.SetText(Combo::Statement, "KPiR-2020-Firma.xls");
    window.form.GoPressed();
    EXPECT_EQ(window.view.errorBoxes, Items({"LibreOffice does not answer."}));
    EXPECT_TRUE(window.view.open);
}

TEST_F(MainFormTest, LongFirmFolderIsUsedWhole) {
    const std::string firm = std::string(250, 'F') + "24";
    WorkDir::File(firm + "/A.DFX", "x");
    WorkDir::File(firm + "/Podmiot1.TXT", "PNa=Long");
    WorkDir::File("TXRV.INI", " " + firm);
    auto window = Open();
    EXPECT_EQ(window->view[Combo::Firm].text.size(), 253u);
    EXPECT_EQ(window->view[Combo::Ledger].text, " A.DFX");
    EXPECT_EQ(window->form.State().entityName, "Long");
}

TEST_F(MainFormTest, GoHandsTheSelectionsToTheStatementRun) {
    WorkDir::File("TXRV.INI", " WELDAN20");
    office::MemorySpreadsheet spreadsheet;
    spreadsheet.AddOpenWorkbook("PiR-wPM.xls");
    office::MemoryApplicationSource memorySource(spreadsheet);
    auto window = Open(memorySource);
    const std::string name = "PiR-2020-Firma-" + kLodz + ".xls";
    window->view.Pick(Combo::Statement, 1);
    ASSERT_EQ(window->view[Combo::Statement].text, name);
    window->form.GoPressed();
    EXPECT_TRUE(window->view.errorBoxes.empty());
    ASSERT_EQ(spreadsheet.Saves().size(), 1u);
    EXPECT_EQ(spreadsheet.Saves()[0].path, (statements::WorkDir() / NativeSpelling(name)).string());
    bool nipWritten = false;
    for (const std::string& call : spreadsheet.CallsStartingWith("SetCell")) {
        nipWritten = nipWritten || call.find("526-10-20-300") != std::string::npos;
    }
    EXPECT_TRUE(nipWritten);
    const std::string& status = window->form.State().statusText;
    EXPECT_TRUE(status.starts_with("Zapisano " + name)) << status;
}

// A proposed name whose statement is another firm's: Go saves nothing, says whose it is and
// how to go on, and proposes the name with the firm's folder added; the next Go saves there.
TEST_F(MainFormTest, GoOnAnotherFirmsStatementProposesTheFirmsOwnName) {
    WorkDir::File("TXRV.INI", " WELDAN20");
    office::MemorySpreadsheet spreadsheet;
    spreadsheet.AddFile((statements::WorkDir() / "KPiR-XRV.xls").string()).SetText(4, 2, "za rok");
    const std::string usual = "KPiR-2020-Firma-" + kLodz + ".xls";
    // On disk rather than open: the fake office holds an open workbook's path as narrow text,
    // which on Windows cannot keep the firm's Polish letters.
    std::ofstream(NativeSpelling(usual), std::ios::binary) << "workbook";
    office::MemoryWorkbook& others =
        spreadsheet.AddFile((statements::WorkDir() / NativeSpelling(usual)).string());
    others.SetText(2, 2, "Nowak");
    others.SetText(3, 2, "NIP: 111-111-11-11");
    others.SetText(4, 2, "za rok");
    office::MemoryApplicationSource memorySource(spreadsheet);
    auto window = Open(memorySource);
    ASSERT_EQ(window->view[Combo::Statement].text, usual);

    window->form.GoPressed();
    const std::string own = "KPiR-2020-Firma-" + kLodz + "-WELDAN20.xls";
    EXPECT_EQ(window->view[Combo::Statement].text, own);
    EXPECT_TRUE(window->view.caption.starts_with("   TXRV 2.2   \"" + usual +
                                                 "\" to zestawienie firmy Nowak"))
        << window->view.caption;
    EXPECT_NE(window->view.caption.find("je\x9Cli to ta sama firma"), std::string::npos);
    EXPECT_TRUE(spreadsheet.Saves().empty());

    window->form.GoPressed();
    ASSERT_EQ(spreadsheet.Saves().size(), 1u);
    EXPECT_EQ(spreadsheet.Saves()[0].path, (statements::WorkDir() / NativeSpelling(own)).string());
    EXPECT_TRUE(window->view.caption.starts_with("   TXRV 2.2   Zapisano " + own))
        << window->view.caption;
    EXPECT_TRUE(window->view.errorBoxes.empty());
}

// Every Go ends with a caption that says what it did.
TEST_F(MainFormTest, GoSaysWhatItDid) {
    WorkDir::File("Bezimienna20/K.DFX", std::string(250, '\0'));
    office::MemorySpreadsheet spreadsheet;
    spreadsheet.AddFile((statements::WorkDir() / "KPiR-XRV.xls").string()).SetText(4, 2, "za rok");
    office::MemoryApplicationSource memorySource(spreadsheet);
    const struct {
        const char* what;
        const char* remembered;
        const char* statement;  // typed as the statement; the proposed name without it
        int month;              // the month combo's index; -1: as proposed
        bool noLedger;
        std::string caption;  // how it begins
        std::string ends;     // how it ends (after the ledger's notes)
    } cases[] = {
        {"a tax book up to June", " WELDAN20", "KPiR-2020-Firma.xls", 5, false,
         "Zapisano KPiR-2020-Firma.xls (miesi\xB9"
         "ce 01-06)",
         ""},
        {"a firm without an entity file", " Bezimienna20", "KPiR-2020-Bez.xls", -1, false,
         "Zapisano KPiR-2020-Bez.xls (bez miesi\xEA"
         "cy)",
         "; nazwa i NIP domy\x9Clne: firma nie ma pliku Podmiot1.TXT"},
        {"the template's name without a ledger", " WELDAN20", "KPiR-XRV.xls", -1, true,
         "To nazwa pliku wzorcowego; proponowana nazwa zestawienia: KPiR-XRV-WELDAN20.xls",
         "; naci\x9Cnij Go"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WorkDir::File("TXRV.INI", c.remembered);
        auto window = Open(memorySource);
        window->form.ShowStatus("an old error");
        window->view.SetText(Combo::Statement, c.statement);
        if (c.month >= 0) window->view.SetSelection(Combo::MonthLimit, c.month);
        if (c.noLedger) window->view.SetSelection(Combo::Ledger, -1);
        window->form.GoPressed();
        EXPECT_TRUE(window->view.caption.starts_with("   TXRV 2.2   " + c.caption))
            << window->view.caption;
        EXPECT_TRUE(window->view.caption.ends_with(c.ends)) << window->view.caption;
        EXPECT_TRUE(window->view.errorBoxes.empty());
    }
}

// What Go cannot do is said in the caption, with no office contacted and nothing read.
TEST_F(MainFormTest, GoRefusesInTheCaptionWithoutTheOffice) {
    const struct {
        const char* what;
        const char* remembered;  // the settings file's firm; none without it
        const char* statement;   // typed as the statement; the proposed name without it
        std::string caption;
        bool noTaxBookTemplate = false;
    } cases[] = {
        {"no firm", nullptr, nullptr, "Nie wybrano firmy; nic nie zapisano"},
        {"remembered firm gone", " Gone", nullptr, "Nie wybrano firmy; nic nie zapisano"},
        {"name outside", " WELDAN20", "../x.xls",
         "\"../x.xls\" to nie nazwa pliku w katalogu roboczym; nic nie zapisano"},
        // The box shows the folder's name, and Go says what to type instead.
        {"firm without an entity file", " Alfa21", nullptr,
         "the firm has no file Podmiot1.TXT: type the statement's name, e.g. "
         "KPiR-2021-Alfa21.xls"},
        {"tax-book template missing", " WELDAN20", nullptr,
         firms::MissingTemplateCaption("KPiR-XRV.xls"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("TXRV.INI");
        if (c.remembered) WorkDir::File("TXRV.INI", c.remembered);
        if (c.noTaxBookTemplate) std::filesystem::remove("KPiR-XRV.xls");
        auto window = Open();
        if (c.statement) window->view.SetText(Combo::Statement, c.statement);
        window->form.GoPressed();
        WorkDir::File("KPiR-XRV.xls");
        EXPECT_EQ(window->view.caption, std::string("   TXRV 2.2   ") + c.caption);
        EXPECT_TRUE(window->view.errorBoxes.empty());
    }
    EXPECT_EQ(refusing_.calls, 0);
}

// A long ledger read shows how far it got in the caption; stopped by the user, Go ends
// with a caption that says so, and nothing is saved.
TEST_F(MainFormTest, StoppedLedgerReadEndsGoInTheCaptionWithNothingSaved) {
    WorkDir::File("TXRV.INI", " WELDAN20");
    {
        LedgerWriter writer("WELDAN20/INNY2010.DFX");
        for (std::size_t i = 0; i < 2 * LedgerFile::kBlockRecords + 1; ++i) {
            writer.Write({"-07", 1, 0, 1});
        }
        writer.Close();
    }
    office::MemorySpreadsheet spreadsheet;
    spreadsheet.AddFile((statements::WorkDir() / "KPiR-XRV.xls").string()).SetText(4, 2, "za rok");
    office::MemoryApplicationSource memorySource(spreadsheet);
    auto window = Open(memorySource);
    window->view.stopRead = true;
    window->form.GoPressed();
    ASSERT_FALSE(window->view.readCaptions.empty());
    EXPECT_NE(window->view.readCaptions.front().find(" INNY2010.DFX: "), std::string::npos)
        << window->view.readCaptions.front();
    EXPECT_EQ(window->view.caption, "   TXRV 2.2   " + std::string(ReadCancelled().what()));
    EXPECT_TRUE(spreadsheet.Saves().empty());
    EXPECT_TRUE(window->view.errorBoxes.empty());
}

}  // namespace
}  // namespace txrv::window
