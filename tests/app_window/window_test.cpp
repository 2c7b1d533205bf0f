/*
 * Drives the window through its own widgets and checks what it shows, saves and refuses. A test
 * puts files into a working directory, opens the window on an application source, picks, types or
 * clicks as a user would, then reads back the combos, the caption, the settings file and unit
 * globals such as StatementYear. Files the window reads as it opens, TXRV.INI and the firm
 * folders, have to exist before it is built. The source is either one that refuses, or a
 * spreadsheet in memory that records its saves. Error boxes are collected through a hook, so a
 * test can also prove that none came up.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <clocale>
#include <filesystem>
#include <memory>
#include <set>

#include "app/entity_file.h"
#include "app/window/error_box.h"
#include "app/window/tf.h"
#include "app/window/uxrv.h"
#include "platform/native_path.h"
#include "platform/work_dir.h"
#include "sheet/application_source.h"
#include "sheet/memory/memory_spreadsheet.h"
#include "sheet/spreadsheet.h"
#include "sheet/statement_run.h"

namespace txrv::app {
namespace {

using ::testing::ElementsAre;

// Go must not reach a spreadsheet in these tests: every attempt is counted and refused.
class RefusingSource : public sheet::ApplicationSource {
  public:
    // Counts attempts of both kinds, since StartNew goes through ObtainRunning: a Go that looks
    // for a running application and then tries to start one leaves 2 here.
    int calls = 0;
    std::unique_ptr<sheet::Application> ObtainRunning() override {
        ++calls;
        throw sheet::SpreadsheetError("none");
    }
    std::unique_ptr<sheet::Application> StartNew() override { return ObtainRunning(); }
};

// Keeps the list order and any duplicates, so a test can compare the whole list at once.
QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

// A working directory with two firms, the templates and a Mazovia entity file.
class Window : public ::testing::Test {
  protected:
    // The unit globals outlive a window, so they are reset before each test; otherwise a year or
    // name left by an earlier test could pass for this one's result.
    void SetUp() override {
        ResetUnitGlobals();
        SetErrorBoxHook([this](const QString& title, const QString& text) {
            errorBoxes_ << title + ": " + text;
        });
        WorkDir::File("KPiR-XRV.xls");
        WorkDir::File("PiR-wPM.xls");
        WorkDir::File("WELDAN20/INNY2010.DFX", std::string(2500, '\0'));
        // "d" is a hexadecimal digit, so right after an escape such as \xA2 it would be read as
        // part of it. That is why it is written \x64 in these names.
        WorkDir::File("WELDAN20/MALY2010.DFX", std::string(250, '\0'));
        // "Łódź" in Mazovia: Ł = 9C, ó = A2, ź = A6.
        WorkDir::File("WELDAN20/Podmiot1.TXT",
                      "NIP    =526-10-20-300\r\nPNa=Firma \x9C\xA2\x64\xA6 ABC\r\n");
        WorkDir::File("Alfa21/A.DFX", "x");
        // A folder with an entity file but no .DFX file and no year digits at the end of its name.
        // The firm list is expected to leave it out.
        WorkDir::File("Empty/Podmiot1.TXT", "x");
    }
    // The hook holds a pointer to this fixture, so it has to go before the fixture does.
    void TearDown() override { SetErrorBoxHook({}); }

    std::unique_ptr<TF> Open() { return std::make_unique<TF>(source_); }

    WorkDir dir_;
    RefusingSource source_;
    QStringList errorBoxes_;
};

TEST_F(Window, WithoutSettingsFileOpensAsDesigned) {
    auto form = Open();
    EXPECT_EQ(form->size(), QSize(468, 157));
    EXPECT_EQ(form->pos(), QPoint(0, 0));
    EXPECT_EQ(form->windowTitle(), "TXRV   Orvik-(Xervalo)");
    // Entries carry a leading blank that the folder names on disk do not have. TXRV.INI holds the
    // firm with that blank too.
    EXPECT_EQ(Items(form->Fo), QStringList({" Alfa21", " WELDAN20"}));
    EXPECT_FALSE(form->Fo->isEditable());
    EXPECT_EQ(form->Fo->currentIndex(), -1);
    EXPECT_EQ(form->Fo->currentText(), "");
    EXPECT_EQ(form->Fo->maxVisibleItems(), 30);
    // No firm is selected, so these are the texts the window starts with. Once a settings file
    // exists, even an empty one, the ledger text is expected to be cleared instead.
    EXPECT_EQ(form->Pl->currentText(), " INNY2010.DFX");
    EXPECT_EQ(form->Ze->currentText(), "Zest");
    EXPECT_FALSE(form->Max->isEditable());
    EXPECT_EQ(form->Max->currentText(), "");
    EXPECT_EQ(form->Max->count(), 12);
    EXPECT_EQ(form->Ldo->text(), QString::fromUtf8("Tylko do miesiąca"));
    EXPECT_EQ(form->Go->geometry(), QRect(190, 10, 100, 28));
    EXPECT_EQ(form->Ze->geometry(), QRect(10, 90, 440, 30));
    EXPECT_EQ(form->font().pixelSize(), 19);
    EXPECT_TRUE(form->font().bold());
    EXPECT_EQ(VersionText, "2.2");
    for (QWidget* control : std::initializer_list<QWidget*>{form->Fo, form->Pl, form->Ze, form->Max,
                                                            form->Go, form->En}) {
        EXPECT_EQ(control->cursor().shape(), Qt::PointingHandCursor);
    }
    EXPECT_FALSE(form->Go->icon().isNull());
    EXPECT_FALSE(form->En->icon().isNull());
    EXPECT_FALSE(form->windowIcon().isNull());
    // Being the default button is what lets Enter in another control press Go.
    EXPECT_TRUE(form->Go->isDefault());
    EXPECT_TRUE(errorBoxes_.isEmpty());
}

struct StartCase {
    const char* title;
    std::string settings;
    QString firm;  // the firm combo's text afterwards
};

// An exact spelling wins over one that differs in letter case. Without an exact one, a firm is
// taken when it is the single match: " weldan20" finds " WELDAN20", but " firma24" fits both "
// Firma24" and " FIRMA24" and selects neither. A line break after the name does not count.
TEST_F(Window, WithSettingsFileResizesAndSelectsTheRememberedFirm) {
    const StartCase cases[] = {
        {"exact", " WELDAN20", " WELDAN20"},
        {"other letter case", " weldan20\r\n", " WELDAN20"},
        {"no longer listed", " Gone", ""},
        {"empty", "", ""},
        {"the exact one of two alike", " Firma24", " Firma24"},
        {"the other exact one", " FIRMA24", " FIRMA24"},
        {"letter case alone, two alike", " firma24", ""},
    };
    // Two folders whose names differ in letter case alone, which needs a file system that tells
    // them apart.
    WorkDir::File("Firma24/A.DFX");
    WorkDir::File("FIRMA24/A.DFX");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ResetUnitGlobals();
        WorkDir::File("TXRV.INI", c.settings);
        auto form = Open();
        // The size hangs on the settings file being there, not on what it says: the cases that
        // select no firm expect it as well.
        EXPECT_EQ(form->size(), QSize(495, 128));
        EXPECT_EQ(form->Fo->currentText(), c.firm);
        if (c.firm.isEmpty()) {
            // Ch ran for no firm: the ledger combo is emptied, and nothing else changes.
            EXPECT_EQ(form->Pl->currentText(), "");
            EXPECT_EQ(form->Ze->currentText(), "Zest");
            EXPECT_EQ(form->windowTitle(), "TXRV   Orvik-(Xervalo)");
        }
    }
}

TEST_F(Window, PickedFirmFillsLedgersNameStatementsAndMonth) {
    WorkDir::File("TXRV.INI", " WELDAN20");
    // One firm name passes through three encodings here: Mazovia in the entity file, UTF-8 in file
    // names, and Windows-1250 in EntityName.
    WorkDir::File("PiR-2020-Firma-\xC5\x81\xC3\xB3\x64\xC5\xBA.xls");  // UTF-8 on disk
    auto form = Open();
    EXPECT_EQ(Items(form->Pl), QStringList({" INNY2010.DFX", " MALY2010.DFX"}));
    EXPECT_EQ(form->Pl->currentText(), " INNY2010.DFX");
    EXPECT_FALSE(form->Pl->isEditable());
    // The year comes from the folder's last two digits, 20 in WELDAN20, and not from the 2010 in
    // the ledger names.
    EXPECT_EQ(StatementYear, 2020);
    EXPECT_EQ(EntityNip, "526-10-20-300");
    EXPECT_EQ(EntityName, "Firma \xA3\xF3\x64\x9F ABC");
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("   TXRV 2.2   Firma Łódź ABC"));
    EXPECT_EQ(StatusText, EntityName);
    EXPECT_TRUE(form->Ze->isEditable());
    EXPECT_EQ(form->Ze->currentText(), QString::fromUtf8("KPiR-2020-Firma-Łódź.xls"));
    // The PiR name is expected twice, because it is both proposed for the firm and found on disk.
    // Duplicates are not merged, so findText on such a list gives the first of them.
    EXPECT_EQ(Items(form->Ze),
              QStringList({QString::fromUtf8("KPiR-2020-Firma-Łódź.xls"),
                           QString::fromUtf8("PiR-2020-Firma-Łódź.xls"),
                           QString::fromUtf8("PiR-2020-Firma-Łódź.xls"), "PiR-wPM.xls"}));
    EXPECT_EQ(form->Max->currentText(), " 12");

    // Picking a firm without an entity file: defaults, the folder's name in Ze, caption kept.
    form->Fo->setFocus();
    // Moves from index 1 to 0 the way a user does. Qt emits activated for a key press but not for
    // setCurrentIndex, so this test needs no Ch() call of its own.
    QTest::keyClick(form->Fo, Qt::Key_Up);
    EXPECT_EQ(form->Fo->currentText(), " Alfa21");
    EXPECT_EQ(StatementYear, 2021);
    EXPECT_EQ(EntityName, "Orvik-Soft Brenvica");
    EXPECT_EQ(form->Ze->currentText(), "Alfa21");
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("   TXRV 2.2   Firma Łódź ABC"));
    EXPECT_TRUE(errorBoxes_.isEmpty());
}

TEST_F(Window, MissingTemplateIsShownInTheStatementCombo) {
    // SetUp has already created the template, so it is removed before the window opens and looks
    // for it.
    std::filesystem::remove("KPiR-XRV.xls");
    WorkDir::File("TXRV.INI", " WELDAN20");
    auto form = Open();
    EXPECT_EQ(form->Ze->currentText(),
              QString::fromUtf8(" Nie widzę pliku wzorcowego \"KPiR-XRV.xls\"."));
    // The message is the combo's text with no entry behind it. A statement run takes it for no
    // name and reports it before contacting the office.
    EXPECT_EQ(form->Ze->count(), 0);
    EXPECT_EQ(form->Max->currentIndex(), -1);
}

TEST_F(Window, TheEndAndEscCloseAndWriteTheSettingsFile) {
    auto form = Open();
    form->show();
    form->Fo->setCurrentIndex(1);
    form->En->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(WorkDir::Read("TXRV.INI"), " WELDAN20");

    // Closing merely hid the window, which the test still owns, so the same one can be shown and
    // closed again.
    form->show();
    form->Fo->setCurrentIndex(0);
    form->Fo->setFocus();
    QTest::keyClick(form->Fo, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(WorkDir::Read("TXRV.INI"), " Alfa21");

    form->show();
    form->Fo->setCurrentIndex(-1);
    EXPECT_TRUE(form->close());
    // The firm written by the close before, " Alfa21", must not stay behind when none is selected.
    EXPECT_EQ(WorkDir::Read("TXRV.INI"), "");
    EXPECT_TRUE(errorBoxes_.isEmpty());
}

TEST_F(Window, SettingsFileThatCannotBeWrittenAbandonsOneCloseOnly) {
    // A folder under the file's name makes the write fail for any user, which taking away
    // permissions would not do when the tests run as root.
    WorkDir::Folder("TXRV.INI");
    auto form = Open();
    form->show();
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    // Picking a firm in between: the next close is again the first in a row.
    form->Fo->setCurrentIndex(0);
    form->Ch();
    form->En->click();
    EXPECT_TRUE(form->isVisible());
    // The second close in a row goes through, so the user can always quit.
    QTest::keyClick(form->Fo, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    // One box for each of the three closes, including the last one, which goes through although
    // the file still cannot be written.
    EXPECT_EQ(errorBoxes_, QStringList(3, "Orvik-XRV: File access denied."));
}

TEST_F(Window, EnterPressesGoWhichGuardsTheTemplate) {
    WorkDir::File("TXRV.INI", " WELDAN20");
    auto form = Open();
    form->show();
    // Typed in lower case, the name still counts as the template KPiR-XRV.xls. The proposal keeps
    // the typed letters and puts the firm's folder name before the extension.
    form->Ze->setEditText("kpir-xrv.xls");
    form->Ze->setFocus();
    QTest::keyClick(form->Ze, Qt::Key_Return);
    EXPECT_EQ(form->Ze->currentText(), "kpir-xrv-WELDAN20.xls");
    EXPECT_EQ(source_.calls, 0);

    // A real name reaches the spreadsheet source, whose refusal goes to the caption.
    form->Ze->setEditText("KPiR-2020-Firma.xls");
    form->Go->click();
    // One call to look for a running application and one to start a new one, both refused.
    EXPECT_EQ(source_.calls, 2);
    EXPECT_EQ(form->windowTitle(),
              QString::fromUtf8("   TXRV 2.2   Nie ma żadnego Excela w systemie: none"));
    EXPECT_TRUE(errorBoxes_.isEmpty());
}

// Go waiting for another run to let go of the office, as the office's source tells the
// window: the caption says what for, only The End answers meanwhile, and The End closes the
// window with no error box.
TEST_F(Window, GoWaitingForTheOfficeSaysSoAndTheEndStillCloses) {
    struct WaitingSource : sheet::ApplicationSource {
        TF* form = nullptr;
        // The waiting state exists only while Go's click is still running, so it is copied from
        // inside the source and checked after the click has returned.
        QString caption;
        bool goEnabled = true, endEnabled = false;
        std::unique_ptr<sheet::Application> ObtainRunning() override {
            form->ShowOfficeWait("Waiting for another TXRV run to end");
            caption = form->windowTitle();
            goEnabled = form->Go->isEnabled();
            endEnabled = form->En->isEnabled();
            // This click is nested in Go's own click, as it would be if the user pressed The End
            // while the window kept handling events during the wait.
            form->En->click();  // the user, meanwhile
            // A false answer tells the source that the user gave up. It then passes an empty text
            // and throws OfficeNotAnswering, and afterwards Go is expected to be enabled again.
            if (!form->ShowOfficeWait("Waiting for another TXRV run to end")) {
                form->ShowOfficeWait("");
                throw sheet::OfficeNotAnswering("given up");
            }
            // Reached only if the click on The End did not stop the wait. It is an ordinary
            // refusal, not the error for an office that was given up.
            throw sheet::SpreadsheetError("still open");
        }
        std::unique_ptr<sheet::Application> StartNew() override { return ObtainRunning(); }
    } waiting;
    WorkDir::File("TXRV.INI", " WELDAN20");
    TF form(waiting);
    // The window needs its source when it is built and the source needs the window, so the pointer
    // is set afterwards, before the click that uses it.
    waiting.form = &form;
    form.show();
    form.Ze->setEditText("KPiR-2020-Firma.xls");
    form.Go->click();
    EXPECT_TRUE(waiting.caption.contains("Waiting for another TXRV run to end"))
        << waiting.caption.toStdString();
    EXPECT_FALSE(waiting.goEnabled);
    EXPECT_TRUE(waiting.endEnabled);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.Go->isEnabled());
    EXPECT_TRUE(errorBoxes_.isEmpty()) << errorBoxes_.join("\n").toStdString();
}

TEST_F(Window, TypedStatementNameIsKeptAsTypedAndEditableCombosShowTheHand) {
    WorkDir::File("TXRV.INI", " WELDAN20");
    WorkDir::File("PiR-2020-Firma-Handlowa.xls");
    auto form = Open();
    form->show();
    // The listed name has to differ from the typed one in letter case alone. QComboBox completes
    // without regard to case by default, so it could swap in the listed spelling; if the name were
    // not listed, the test would prove nothing.
    ASSERT_TRUE(form->Ze->findText("PiR-2020-Firma-Handlowa.xls") >= 0);
    form->Ze->clearEditText();
    form->Ze->setFocus();
    QTest::keyClicks(form->Ze, "pir-2020-firma-handlowa.xls");
    QTest::keyClick(form->Ze, Qt::Key_Return);
    EXPECT_EQ(form->Ze->currentText(), "pir-2020-firma-handlowa.xls");
    // An editable combo's line edit is a widget of its own with a text cursor, so the hand set on
    // the combo does not reach it by itself.
    EXPECT_EQ(form->Ze->lineEdit()->cursor().shape(), Qt::PointingHandCursor);
}

// Folder names the code page cannot show: each firm is still read from its own folder and
// each statement saved in the working directory itself.
TEST_F(Window, FirmsOutsideWindows1250StayApartAndStatementsLandInTheWorkingDirectory) {
    // The literals are split before "24" because a hexadecimal escape takes in as many digits as
    // follow: "\xB124" would be one escape, not a byte and two digits.
    struct {
        const char* title;
        std::string workDir, sibling, firmA, firmB;
    } const cases[] = {
        {"Greek letters", "w\xCE\xB1", "w\xCE\xB2",
         "Firma\xCE\xB1"
         "24",
         "Firma\xCE\xB2"
         "24"},
        {"bytes that are no UTF-8", "w\xFF", "w\xFE",
         "Firma\xFF"
         "24",
         "Firma\xFE"
         "24"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        WorkDir root;
        // The sibling differs from the working directory in its last character alone, one that
        // Windows-1250 cannot show. A path taken through that code page could not tell the two
        // apart, so a statement might land in the wrong one.
        WorkDir::Folder(c.sibling);
        WorkDir::Folder(c.workDir);
        std::filesystem::current_path(c.workDir);
        WorkDir::File("PiR-wPM.xls");
        for (const auto& [firm, nip] : {std::pair{c.firmA, "111"}, std::pair{c.firmB, "222"}}) {
            WorkDir::File(firm + "/K.DFX", std::string(250, '\0'));
            WorkDir::File(firm + "/Podmiot1.TXT",
                          "NIP     " + std::string(nip) + "\r\nPNa=N" + nip);
        }
        sheet::MemorySpreadsheet spreadsheet;
        sheet::MemoryApplicationSource memorySource(spreadsheet);
        TF form(memorySource);
        ASSERT_EQ(form.Fo->count(), 2);
        // A set, because the order in which the combo lists the two firms is not what is tested.
        // Both numbers must turn up, which shows that each firm was read from its own folder.
        std::set<std::string> nips;
        for (int i = 0; i < 2; ++i) {
            form.Fo->setCurrentIndex(i);
            form.Ch();
            const std::string nip = EntityNip;
            nips.insert(nip);
            spreadsheet.AddOpenWorkbook("PiR-wPM.xls");
            form.Ze->setEditText(QString::fromStdString("PiR-2024-N" + nip + ".xls"));
            form.Go->click();
            ASSERT_TRUE(errorBoxes_.isEmpty()) << errorBoxes_.join("; ").toStdString();
            // The full path is compared, since the file name alone would be the same in the
            // sibling folder.
            EXPECT_EQ(spreadsheet.Saves().back().path,
                      (std::filesystem::current_path() / ("PiR-2024-N" + nip + ".xls")).string());
        }
        EXPECT_EQ(nips, (std::set<std::string>{"111", "222"}));
        EXPECT_EQ(spreadsheet.Saves().size(), 2u);
    }
}

// FIFOs where the settings file, an entity file and a ledger belong: nothing waits for a writer.
TEST_F(Window, OpensAndRunsWithoutWaitingOnWhatIsNoFile) {
    // Opening a FIFO to read normally blocks until someone opens it to write, and nobody does
    // here. Code that opened one that way would hang this test instead of failing it.
    ASSERT_EQ(mkfifo("TXRV.INI", 0666), 0);
    WorkDir::Folder("Fifo24");
    ASSERT_EQ(mkfifo("Fifo24/K.DFX", 0666), 0);
    ASSERT_EQ(mkfifo("Fifo24/Podmiot1.TXT", 0666), 0);
    sheet::MemorySpreadsheet spreadsheet;
    spreadsheet.AddOpenWorkbook("PiR-wPM.xls");
    sheet::MemoryApplicationSource memorySource(spreadsheet);
    TF form(memorySource);
    EXPECT_EQ(form.Fo->currentIndex(), -1);
    form.Fo->setCurrentIndex(form.Fo->findText(" Fifo24"));
    form.Ch();
    // An entity file that is no regular file counts as none, so the defaults apply and no error
    // box comes up for it.
    EXPECT_EQ(EntityName, kDefaultEntityName);
    form.Pl->setCurrentIndex(0);  // an empty entry is listed but never preselected
    form.Ze->setEditText("PiR-2024-Fifo.xls");
    form.Go->click();
    // One box, for the ledger: unlike the settings and the entity file, a run cannot do without
    // it, so nothing is saved.
    EXPECT_EQ(errorBoxes_, QStringList("Orvik-XRV: File access denied."));
    EXPECT_TRUE(spreadsheet.Saves().empty());
}

TEST_F(Window, LongFirmFolderIsUsedWhole) {
    // 250 letters and two digits make 252 characters, still within the 255 bytes that common Linux
    // file systems allow for a name. With the leading blank the combo's text has 253.
    const std::string firm = std::string(250, 'F') + "24";
    WorkDir::File(firm + "/A.DFX", "x");
    WorkDir::File(firm + "/Podmiot1.TXT", "PNa=Long");
    WorkDir::File("TXRV.INI", " " + firm);
    auto form = Open();
    EXPECT_EQ(form->Fo->currentText().size(), 253);
    EXPECT_EQ(form->Pl->currentText(), " A.DFX");
    EXPECT_EQ(EntityName, "Long");
}

TEST_F(Window, GoHandsTheSelectionsToTheStatementRun) {
    WorkDir::File("TXRV.INI", " WELDAN20");
    sheet::MemorySpreadsheet spreadsheet;
    spreadsheet.AddOpenWorkbook("PiR-wPM.xls");
    sheet::MemoryApplicationSource memorySource(spreadsheet);
    TF form(memorySource);
    // In Windows-1250, as the status text gives it. The saved path is compared through
    // NativeSpelling, because the disk spells the name differently.
    const std::string name = "PiR-2020-Firma-\xA3\xF3\x64\x9F.xls";
    form.Ze->setCurrentIndex(form.Ze->findText(QString::fromUtf8("PiR-2020-Firma-Łódź.xls")));
    ASSERT_EQ(form.Ze->currentText(), QString::fromUtf8("PiR-2020-Firma-Łódź.xls"));
    form.Go->click();
    EXPECT_TRUE(errorBoxes_.isEmpty()) << errorBoxes_.join("; ").toStdString();
    ASSERT_EQ(spreadsheet.Saves().size(), 1u);
    EXPECT_EQ(spreadsheet.Saves()[0].path, (sheet::WorkDir() / NativeSpelling(name)).string());
    bool nipWritten = false;
    // The recorded calls are searched for the number rather than compared whole, so the cell and
    // any text around the number stay open.
    for (const std::string& call : spreadsheet.CallsStartingWith("SetCell")) {
        nipWritten = nipWritten || call.find("526-10-20-300") != std::string::npos;
    }
    EXPECT_TRUE(nipWritten);
    EXPECT_TRUE(StatusText.starts_with("Zapisano " + name)) << StatusText;
}

// Every Go ends with a caption that says what it did.
TEST_F(Window, GoSaysWhatItDid) {
    WorkDir::File("Bezimienna20/K.DFX", std::string(250, '\0'));
    sheet::MemorySpreadsheet spreadsheet;
    // Row 4, column 2 is B4, the one place where the tax-book title lets the run write. Without
    // this text the KPiR cases would end with nothing saved.
    spreadsheet.AddFile((sheet::WorkDir() / "KPiR-XRV.xls").string()).SetText(4, 2, "za rok");
    sheet::MemoryApplicationSource memorySource(spreadsheet);
    // The caption is checked at its beginning and its end, as the ledger's notes may stand between
    // them. Month index 5 is June, hence "01-06". The last case has both a template's name and no
    // ledger, and the new name is expected to win over the complaint about the ledger.
    const struct {
        const char* what;
        const char* remembered;
        const char* statement;  // typed into Ze; the proposed name without it
        int month;              // the month combo's index; -1: as proposed
        bool noLedger;
        const char* caption;  // how it begins
        const char* ends;     // how it ends (after the ledger's notes)
    } cases[] = {
        {"a tax book up to June", " WELDAN20", "KPiR-2020-Firma.xls", 5, false,
         "Zapisano KPiR-2020-Firma.xls (miesi\xC4\x85"
         "ce 01-06)",
         ""},
        {"a firm without an entity file", " Bezimienna20", "KPiR-2020-Bez.xls", -1, false,
         "Zapisano KPiR-2020-Bez.xls (bez miesi\xC4\x99"
         "cy)",
         "; nazwa i NIP domy\xC5\x9B"
         "lne: firma nie ma pliku Podmiot1.TXT"},
        {"the template's name without a ledger", " WELDAN20", "KPiR-XRV.xls", -1, true,
         "To nazwa pliku wzorcowego; proponowana nazwa zestawienia: KPiR-XRV-WELDAN20.xls",
         "; naci\xC5\x9Bnij Go"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WorkDir::File("TXRV.INI", c.remembered);
        TF form(memorySource);
        // Leaves an earlier message in place, so a Go that said nothing of its own would be
        // caught.
        ShowStatus("an old error");
        form.Ze->setEditText(QString::fromUtf8(c.statement));
        if (c.month >= 0) form.Max->setCurrentIndex(c.month);
        if (c.noLedger) form.Pl->setCurrentIndex(-1);
        form.Go->click();
        EXPECT_TRUE(form.windowTitle().startsWith(QString::fromUtf8("   TXRV 2.2   ") +
                                                  QString::fromUtf8(c.caption)))
            << form.windowTitle().toStdString();
        EXPECT_TRUE(form.windowTitle().endsWith(QString::fromUtf8(c.ends)))
            << form.windowTitle().toStdString();
    }
    EXPECT_TRUE(errorBoxes_.isEmpty()) << errorBoxes_.join("; ").toStdString();
}

// What Go cannot do is said in the caption, with no office contacted and nothing read.
TEST_F(Window, GoRefusesInTheCaptionWithoutTheOffice) {
    const struct {
        const char* what;
        const char* remembered;  // the settings file's firm; none without it
        const char* statement;   // typed into Ze; the proposed name without it
        const char* caption;
    } cases[] = {
        {"no firm", nullptr, nullptr, "Nie wybrano firmy; nic nie zapisano"},
        {"remembered firm gone", " Gone", nullptr, "Nie wybrano firmy; nic nie zapisano"},
        {"name outside", " WELDAN20", "../x.xls",
         "\"../x.xls\" to nie nazwa pliku w katalogu roboczym; nic nie zapisano"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away the settings file of the round before, so that a case without a remembered
        // firm really opens without one.
        std::filesystem::remove("TXRV.INI");
        if (c.remembered) WorkDir::File("TXRV.INI", c.remembered);
        auto form = Open();
        if (c.statement) form->Ze->setEditText(c.statement);
        form->Go->click();
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8("   TXRV 2.2   ") + c.caption);
    }
    // The source is shared by the three rounds, so zero means that none of them tried to reach the
    // office.
    EXPECT_EQ(source_.calls, 0);
    EXPECT_TRUE(errorBoxes_.isEmpty()) << errorBoxes_.join("; ").toStdString();
}

// Under a Polish locale the window speaks Polish: its captions and the file error of its box.
TEST_F(Window, UnderAPolishLocaleCaptionsAndErrorBoxesArePolish) {
    // The locale belongs to the whole process, and setlocale returns null when the system lacks
    // it. The test stops there with a hint rather than compare English texts.
    ASSERT_NE(std::setlocale(LC_MESSAGES, "pl_PL.UTF-8"), nullptr)
        << "the locale pl_PL.UTF-8 is missing: tools/install-deps.sh generates it";
    WorkDir::Folder("TXRV.INI");
    auto form = Open();
    const QStringList captions = {form->En->text(), form->Go->text(), form->Ldo->text()};
    EXPECT_FALSE(form->close());
    // Goes back to the environment's locale only after the close, whose error text has to be made
    // under the Polish one. The check on the close is an EXPECT, so this line is reached even when
    // it fails, and later tests do not run in Polish.
    std::setlocale(LC_MESSAGES, "");
    EXPECT_EQ(captions, QStringList({"Koniec", "Wykonaj", QString::fromUtf8("Tylko do miesiąca")}));
    EXPECT_EQ(errorBoxes_, QStringList(QString::fromUtf8("Orvik-XRV: Brak dostępu do pliku.")));
}

}  // namespace
}  // namespace txrv::app
