// The Qt window as a view of the window's logic: its layout and look, its keys, and that its
// controls carry the logic's state both ways (the logic itself: tests/window).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <clocale>
#include <filesystem>
#include <memory>

#include "firms/entity_file.h"
#include "office/application_source.h"
#include "office/spreadsheet.h"
#include "statements/statement_run.h"
#include "support/work_dir.h"
#include "window/form_layout.h"
#include "window/qt/error_box.h"
#include "window/qt/main_window.h"
#include "window/window_fixture.h"

namespace txrv::window {
namespace {

using ::testing::ElementsAre;

// Lists the entries in index order, so comparisons also check their order and duplicates. Text
// typed into an editable combo is not an entry and does not show up here.
QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

// Members are destroyed in reverse order, so the working directory outlives the source. A window
// opened in a test is local to that test and is gone before both.
class Window : public ::testing::Test {
  protected:
    void SetUp() override {
        // Error boxes land in a list as "title: text" instead of on the screen, so a test can go
        // on without anyone closing a box and can check that none came up.
        SetErrorBoxHook([this](const QString& title, const QString& text) {
            errorBoxes_ << title + ": " + text;
        });
        MakeTwoFirms();
    }
    // The hook holds a pointer to this fixture, so it has to go before the fixture does.
    void TearDown() override { SetErrorBoxHook({}); }

    // The window takes up the settings as it opens, so a test writes TXRV.INI and its other files
    // before calling this.
    std::unique_ptr<MainWindow> Open() { return std::make_unique<MainWindow>(source_); }

    WorkDir dir_;
    RefusingSource source_;
    QStringList errorBoxes_;
};

TEST_F(Window, WithoutSettingsFileOpensAsDesigned) {
    auto form = Open();
    EXPECT_EQ(form->size(), QSize(468, 157 + kMessageLineGrowth));  // and the message line
    EXPECT_EQ(form->pos(), QPoint(0, 0));
    EXPECT_EQ(form->windowTitle(), "TXRV   Orvik-(Xervalo)");
    EXPECT_EQ(Items(form->firmCombo), QStringList({" Alfa21", " WELDAN20"}));
    EXPECT_FALSE(form->firmCombo->isEditable());
    // With no settings file no firm is preselected. The list is filled all the same, and the
    // ledger and statement fields show their starting texts.
    EXPECT_EQ(form->firmCombo->currentIndex(), -1);
    EXPECT_EQ(form->firmCombo->currentText(), "");
    EXPECT_EQ(form->firmCombo->maxVisibleItems(), 30);
    EXPECT_EQ(form->ledgerCombo->currentText(), " INNY2010.DFX");
    EXPECT_EQ(form->statementCombo->currentText(), "Zest");
    EXPECT_FALSE(form->monthLimitCombo->isEditable());
    EXPECT_EQ(form->monthLimitCombo->currentText(), "");
    EXPECT_EQ(form->monthLimitCombo->count(), 12);
    EXPECT_EQ(form->monthLabel->text(), QString::fromUtf8("Tylko do miesiąca"));
    EXPECT_EQ(form->goButton->geometry(), QRect(190, 10, 100, 28));
    EXPECT_EQ(form->statementCombo->geometry(), QRect(10, 90, 440, 30));
    // Qt returns -1 here for a font sized in points, so this also checks that the size is set in
    // pixels.
    EXPECT_EQ(form->font().pixelSize(), 19);
    EXPECT_TRUE(form->font().bold());
    EXPECT_EQ(form->Form().State().versionText, "2.2");
    // The element type is spelled out because the controls are of different classes, and a bare
    // braced list could not settle on one pointer type.
    for (QWidget* control : std::initializer_list<QWidget*>{
             form->firmCombo, form->ledgerCombo, form->statementCombo, form->monthLimitCombo,
             form->goButton, form->theEndButton}) {
        EXPECT_EQ(control->cursor().shape(), Qt::PointingHandCursor);
    }
    EXPECT_FALSE(form->goButton->icon().isNull());
    EXPECT_FALSE(form->theEndButton->icon().isNull());
    EXPECT_FALSE(form->windowIcon().isNull());
    EXPECT_TRUE(form->goButton->isDefault());
    EXPECT_TRUE(errorBoxes_.isEmpty());
}

TEST_F(Window, PickedFirmFillsLedgersNameStatementsAndMonth) {
    // The leading space belongs to the text: the firm's entry in the combo has it too.
    WorkDir::File("TXRV.INI", " WELDAN20");
    // The d is written \x64 because a hex escape swallows every hex digit after it: \xB3 followed
    // by a plain d would be read as the single escape \xB3d.
    WorkDir::File("PiR-2020-Firma-\xC5\x81\xC3\xB3\x64\xC5\xBA.xls");  // UTF-8 on disk
    auto form = Open();
    EXPECT_EQ(Items(form->ledgerCombo), QStringList({" INNY2010.DFX", " MALY2010.DFX"}));
    EXPECT_EQ(form->ledgerCombo->currentText(), " INNY2010.DFX");
    EXPECT_FALSE(form->ledgerCombo->isEditable());
    // A reference, not a copy: the checks after the second pick read the new values through it.
    const FormState& state = form->Form().State();
    EXPECT_EQ(state.statementYear, 2020);
    EXPECT_EQ(state.entityNip, "526-10-20-300");
    // The logic keeps the name in Windows-1250 bytes (A3, F3, 64, 9F for Łódź). The window turns
    // them into Unicode for the caption and the combos, as the next checks show.
    EXPECT_EQ(state.entityName, "Firma \xA3\xF3\x64\x9F ABC");
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("   TXRV 2.2   Firma Łódź ABC"));
    EXPECT_EQ(state.statusText, state.entityName);
    EXPECT_TRUE(form->statementCombo->isEditable());
    EXPECT_EQ(form->statementCombo->currentText(), QString::fromUtf8("KPiR-2020-Firma-Łódź.xls"));
    // The PiR name is expected twice, so the list does not drop a name it already holds.
    EXPECT_EQ(Items(form->statementCombo),
              QStringList({QString::fromUtf8("KPiR-2020-Firma-Łódź.xls"),
                           QString::fromUtf8("PiR-2020-Firma-Łódź.xls"),
                           QString::fromUtf8("PiR-2020-Firma-Łódź.xls"), "PiR-wPM.xls"}));
    EXPECT_EQ(form->monthLimitCombo->currentText(), " 12");

    // Picking a firm without an entity file: defaults, the folder's name as the statement, caption
    // kept.
    form->firmCombo->setFocus();
    // Up moves from entry 1 to entry 0. A real key press makes Qt report a pick by the user, which
    // setting the index from code would not do.
    QTest::keyClick(form->firmCombo, Qt::Key_Up);
    EXPECT_EQ(form->firmCombo->currentText(), " Alfa21");
    EXPECT_EQ(state.statementYear, 2021);
    EXPECT_EQ(state.entityName, "Orvik-Soft Brenvica");
    EXPECT_EQ(form->statementCombo->currentText(), "Alfa21");
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("   TXRV 2.2   Firma Łódź ABC"));
    EXPECT_TRUE(errorBoxes_.isEmpty());
}

TEST_F(Window, TheEndAndEscCloseAndWriteTheSettingsFile) {
    auto form = Open();
    form->show();
    form->firmCombo->setCurrentIndex(1);
    form->theEndButton->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(WorkDir::Read("TXRV.INI"), " WELDAN20");

    // Closing only hides the window, so the same object can be shown and closed again.
    form->show();
    form->firmCombo->setCurrentIndex(0);
    form->firmCombo->setFocus();
    QTest::keyClick(form->firmCombo, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(WorkDir::Read("TXRV.INI"), " Alfa21");

    form->show();
    // With no firm picked the settings are written empty, so the earlier " Alfa21" must not
    // survive.
    form->firmCombo->setCurrentIndex(-1);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(WorkDir::Read("TXRV.INI"), "");
    EXPECT_TRUE(errorBoxes_.isEmpty());
}

TEST_F(Window, SettingsFileThatCannotBeWrittenAbandonsOneCloseOnly) {
    // A folder in the place of the settings file makes every attempt to write it fail.
    WorkDir::Folder("TXRV.INI");
    auto form = Open();
    form->show();
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    // Picking a firm in between: the next close is again the first in a row.
    form->firmCombo->setCurrentIndex(0);
    // Qt emits activated() for a user's pick but not for setCurrentIndex, so the logic is told by
    // hand.
    form->Form().FirmPicked();
    form->theEndButton->click();
    EXPECT_TRUE(form->isVisible());
    // The second close in a row goes through, so the user can always quit.
    QTest::keyClick(form->firmCombo, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    // Three closes, three boxes: the failed write is reported even on the close that goes through.
    EXPECT_EQ(errorBoxes_, QStringList(3, "Orvik-XRV: File access denied."));
}

TEST_F(Window, EnterPressesGoWhichGuardsTheTemplate) {
    WorkDir::File("TXRV.INI", " WELDAN20");
    auto form = Open();
    form->show();
    // Lower case on purpose: the template KPiR-XRV.xls has to be recognised whatever the case. Go
    // then puts the firm's folder name before the extension and stops there, so the source is not
    // called.
    form->statementCombo->setEditText("kpir-xrv.xls");
    form->statementCombo->setFocus();
    QTest::keyClick(form->statementCombo, Qt::Key_Return);
    EXPECT_EQ(form->statementCombo->currentText(), "kpir-xrv-WELDAN20.xls");
    EXPECT_EQ(source_.calls, 0);

    // A real name reaches the spreadsheet source, whose refusal goes to the caption.
    form->statementCombo->setEditText("KPiR-2020-Firma.xls");
    form->goButton->click();
    // One Go makes two calls: it asks for a running office and, when refused, for a new one.
    EXPECT_EQ(source_.calls, 2);
    EXPECT_EQ(form->windowTitle(),
              QString::fromUtf8("   TXRV 2.2   Nie ma żadnego Excela w systemie: none"));
    EXPECT_TRUE(errorBoxes_.isEmpty());
}

// Go waiting for another run to let go of the office, as the office's source tells the
// window: the caption says what for, only The End answers meanwhile, and The End closes the
// window with no error box.
TEST_F(Window, GoWaitingForTheOfficeSaysSoAndTheEndStillCloses) {
    struct WaitingSource : office::ApplicationSource {
        // The window needs the source to be built first, so this stays null until the test sets
        // it. ObtainRunning must not run before that.
        MainWindow* form = nullptr;
        QString caption;
        // The starting values are the opposite of what the test expects, so it fails if
        // ObtainRunning is never reached.
        bool goEnabled = true, endEnabled = false;
        std::unique_ptr<office::Application> ObtainRunning() override {
            form->Form().ShowOfficeWait("Waiting for another TXRV run to end");
            caption = form->windowTitle();
            goEnabled = form->goButton->isEnabled();
            endEnabled = form->theEndButton->isEnabled();
            // click() does nothing on a disabled button, so this stops the wait only if The End is
            // still enabled.
            form->theEndButton->click();  // the user, meanwhile
            // A false answer means the user wants to stop. The source then ends the wait with an
            // empty text, which gives the controls back, and gives up. The "still open" error
            // below is reached only if the click went unnoticed.
            if (!form->Form().ShowOfficeWait("Waiting for another TXRV run to end")) {
                form->Form().ShowOfficeWait("");
                throw office::OfficeNotAnswering("given up");
            }
            throw office::SpreadsheetError("still open");
        }
        std::unique_ptr<office::Application> StartNew() override { return ObtainRunning(); }
    } waiting;
    WorkDir::File("TXRV.INI", " WELDAN20");
    MainWindow form(waiting);
    waiting.form = &form;
    form.show();
    form.statementCombo->setEditText("KPiR-2020-Firma.xls");
    // click() returns only when the whole Go is over, so the recorded values can be checked
    // straight away.
    form.goButton->click();
    EXPECT_TRUE(waiting.caption.contains("Waiting for another TXRV run to end"))
        << waiting.caption.toStdString();
    EXPECT_FALSE(waiting.goEnabled);
    EXPECT_TRUE(waiting.endEnabled);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.goButton->isEnabled());
    EXPECT_TRUE(errorBoxes_.isEmpty()) << errorBoxes_.join("\n").toStdString();
}

// The caption is cut by the window manager; the message line under the controls shows the
// whole message, read-only and selectable.
TEST_F(Window, MessageLineShowsTheWholeLastMessageUnderTheControls) {
    struct LongReasonSource : office::ApplicationSource {
        std::unique_ptr<office::Application> ObtainRunning() override {
            // The reason is 6 + 150 + 8 = 164 characters long, and its last words show whether the
            // tail was lost.
            throw office::SpreadsheetError("none: " + std::string(150, 'x') + " the end");
        }
        std::unique_ptr<office::Application> StartNew() override { return ObtainRunning(); }
    } refusing;
    WorkDir::File("TXRV.INI", " WELDAN20");
    MainWindow form(refusing);
    form.show();
    EXPECT_EQ(form.size(), QSize(495, 128 + kMessageLineGrowth));
    // The line starts at 128, 8 pixels below the statement combo (90 + 30 = 120). It ends at 10 +
    // 475 = 485, which leaves the same margin of 10 on the right of the 495 wide window.
    EXPECT_EQ(form.messageLine->geometry(), QRect(10, 128, 475, 60));
    EXPECT_EQ(form.statementCombo->geometry(), QRect(10, 90, 440, 30));
    EXPECT_TRUE(form.messageLine->isReadOnly());
    // Checked apart from read-only, which does not by itself promise selection with the keyboard.
    EXPECT_TRUE(form.messageLine->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    EXPECT_EQ(form.messageLine->toPlainText(), QString::fromUtf8("Firma Łódź ABC"));

    form.statementCombo->setEditText("KPiR-2020-Firma.xls");
    form.goButton->click();
    const QString message = form.messageLine->toPlainText();
    EXPECT_TRUE(
        message.startsWith(QString::fromUtf8("Nie ma żadnego Excela w systemie: none: xxx")))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(" the end")) << message.toStdString();
    // The caption is given the full text as well; only its display may be cut.
    EXPECT_EQ(form.windowTitle(), "   TXRV 2.2   " + message);
}

// A Go that waits for the office disables the inputs, and Qt moves the focus on to The End;
// it comes back, so Enter after Go is Go again, not the end of the window.
TEST_F(Window, EnterAfterAGoThatWaitedPressesGoAgain) {
    struct WaitingSource : office::ApplicationSource {
        MainWindow* form = nullptr;
        int calls = 0;
        std::unique_ptr<office::Application> ObtainRunning() override {
            ++calls;
            // The wait begins and ends within one call, which is enough to disable the inputs,
            // move the focus and enable them again.
            form->Form().ShowOfficeWait("Starting LibreOffice");
            form->Form().ShowOfficeWait("");
            throw office::SpreadsheetError("none");
        }
        std::unique_ptr<office::Application> StartNew() override { return ObtainRunning(); }
    } waiting;
    WorkDir::File("TXRV.INI", " WELDAN20");
    MainWindow form(waiting);
    waiting.form = &form;
    form.show();
    form.activateWindow();
    // Without an active window QApplication::focusWidget() is null, and the key presses below
    // would have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.statementCombo->setEditText("KPiR-2020-Firma.xls");

    const struct {
        const char* from;
        QWidget* focused;
    } cases[] = {{"Go", form.goButton}, {"the statement", form.statementCombo}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        c.focused->setFocus();
        const int before = waiting.calls;
        // The key goes to whatever has the focus, as a real one would, not to a fixed control.
        // With two calls per Go the count runs 0, 2, 4 in the first round and 4, 6, 8 in the
        // second.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(waiting.calls, before + 2);  // the running office asked for, then a new one
        // Fatal, because the next Enter would otherwise press The End and close the window.
        ASSERT_NE(QApplication::focusWidget(), form.theEndButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(waiting.calls, before + 4);
        EXPECT_TRUE(form.isVisible());
    }
    EXPECT_TRUE(errorBoxes_.isEmpty()) << errorBoxes_.join("\n").toStdString();
}

TEST_F(Window, TypedStatementNameIsKeptAsTypedAndEditableCombosShowTheHand) {
    WorkDir::File("TXRV.INI", " WELDAN20");
    WorkDir::File("PiR-2020-Firma-Handlowa.xls");
    auto form = Open();
    form->show();
    // The name has to be listed in mixed case for the test to mean anything: Qt's default
    // completion ignores case and could swap the typed name for the listed one.
    ASSERT_TRUE(form->statementCombo->findText("PiR-2020-Firma-Handlowa.xls") >= 0);
    // Clears the proposed name, or the typed keys would be added to it.
    form->statementCombo->clearEditText();
    form->statementCombo->setFocus();
    QTest::keyClicks(form->statementCombo, "pir-2020-firma-handlowa.xls");
    QTest::keyClick(form->statementCombo, Qt::Key_Return);
    EXPECT_EQ(form->statementCombo->currentText(), "pir-2020-firma-handlowa.xls");
    // The line edit is a child widget with a cursor of its own, so the combo's cursor does not
    // tell what shows over the text.
    EXPECT_EQ(form->statementCombo->lineEdit()->cursor().shape(), Qt::PointingHandCursor);
}

// Under a Polish locale the window speaks Polish: its captions and the file error of its box.
TEST_F(Window, UnderAPolishLocaleCaptionsAndErrorBoxesArePolish) {
    // Set before the window opens, since the captions are made then. A missing locale yields null
    // and changes nothing, so the test can stop here with nothing to undo.
    ASSERT_NE(std::setlocale(LC_MESSAGES, "pl_PL.UTF-8"), nullptr)
        << "the locale pl_PL.UTF-8 is missing: tools/install-deps.sh generates it";
    WorkDir::Folder("TXRV.INI");
    auto form = Open();
    // Captions are copied and the close is tried while the locale is Polish, but compared only
    // after it is put back. A fatal check in between could leave the test early and hand the
    // Polish locale on to later tests.
    const QStringList captions = {form->theEndButton->text(), form->goButton->text(),
                                  form->monthLabel->text()};
    EXPECT_FALSE(form->close());
    // The empty name selects the locale of the environment.
    std::setlocale(LC_MESSAGES, "");
    EXPECT_EQ(captions, QStringList({"Koniec", "Wykonaj", QString::fromUtf8("Tylko do miesiąca")}));
    EXPECT_EQ(errorBoxes_, QStringList(QString::fromUtf8("Orvik-XRV: Brak dostępu do pliku.")));
}

}  // namespace
}  // namespace txrv::window
