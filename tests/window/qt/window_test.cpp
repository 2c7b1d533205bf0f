// The Qt window as a view of the window's logic: its layout and look, its keys, and that its
// controls carry the logic's state both ways (the logic itself: tests/window).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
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
#include "window/form_state.h"
#include "window/qt/error_box.h"
#include "window/qt/main_window.h"
#include "window/window_fixture.h"

namespace txrv::app {
namespace {

using ::testing::ElementsAre;

QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

class Window : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetUnitGlobals();
        SetErrorBoxHook([this](const QString& title, const QString& text) {
            errorBoxes_ << title + ": " + text;
        });
        MakeTwoFirms();
    }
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
    EXPECT_EQ(Items(form->Fo), QStringList({" Alfa21", " WELDAN20"}));
    EXPECT_FALSE(form->Fo->isEditable());
    EXPECT_EQ(form->Fo->currentIndex(), -1);
    EXPECT_EQ(form->Fo->currentText(), "");
    EXPECT_EQ(form->Fo->maxVisibleItems(), 30);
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
    EXPECT_TRUE(form->Go->isDefault());
    EXPECT_TRUE(errorBoxes_.isEmpty());
}

TEST_F(Window, PickedFirmFillsLedgersNameStatementsAndMonth) {
    WorkDir::File("TXRV.INI", " WELDAN20");
    WorkDir::File("PiR-2020-Firma-\xC5\x81\xC3\xB3\x64\xC5\xBA.xls");  // UTF-8 on disk
    auto form = Open();
    EXPECT_EQ(Items(form->Pl), QStringList({" INNY2010.DFX", " MALY2010.DFX"}));
    EXPECT_EQ(form->Pl->currentText(), " INNY2010.DFX");
    EXPECT_FALSE(form->Pl->isEditable());
    EXPECT_EQ(StatementYear, 2020);
    EXPECT_EQ(EntityNip, "526-10-20-300");
    EXPECT_EQ(EntityName, "Firma \xA3\xF3\x64\x9F ABC");
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("   TXRV 2.2   Firma Łódź ABC"));
    EXPECT_EQ(StatusText, EntityName);
    EXPECT_TRUE(form->Ze->isEditable());
    EXPECT_EQ(form->Ze->currentText(), QString::fromUtf8("KPiR-2020-Firma-Łódź.xls"));
    EXPECT_EQ(Items(form->Ze),
              QStringList({QString::fromUtf8("KPiR-2020-Firma-Łódź.xls"),
                           QString::fromUtf8("PiR-2020-Firma-Łódź.xls"),
                           QString::fromUtf8("PiR-2020-Firma-Łódź.xls"), "PiR-wPM.xls"}));
    EXPECT_EQ(form->Max->currentText(), " 12");

    // Picking a firm without an entity file: defaults, the folder's name in Ze, caption kept.
    form->Fo->setFocus();
    QTest::keyClick(form->Fo, Qt::Key_Up);
    EXPECT_EQ(form->Fo->currentText(), " Alfa21");
    EXPECT_EQ(StatementYear, 2021);
    EXPECT_EQ(EntityName, "Orvik-Soft Brenvica");
    EXPECT_EQ(form->Ze->currentText(), "Alfa21");
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("   TXRV 2.2   Firma Łódź ABC"));
    EXPECT_TRUE(errorBoxes_.isEmpty());
}

TEST_F(Window, TheEndAndEscCloseAndWriteTheSettingsFile) {
    auto form = Open();
    form->show();
    form->Fo->setCurrentIndex(1);
    form->En->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(WorkDir::Read("TXRV.INI"), " WELDAN20");

    form->show();
    form->Fo->setCurrentIndex(0);
    form->Fo->setFocus();
    QTest::keyClick(form->Fo, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(WorkDir::Read("TXRV.INI"), " Alfa21");

    form->show();
    form->Fo->setCurrentIndex(-1);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(WorkDir::Read("TXRV.INI"), "");
    EXPECT_TRUE(errorBoxes_.isEmpty());
}

TEST_F(Window, SettingsFileThatCannotBeWrittenAbandonsOneCloseOnly) {
    WorkDir::Folder("TXRV.INI");
    auto form = Open();
    form->show();
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    // Picking a firm in between: the next close is again the first in a row.
    form->Fo->setCurrentIndex(0);
    form->Form().Ch();
    form->En->click();
    EXPECT_TRUE(form->isVisible());
    // The second close in a row goes through, so the user can always quit.
    QTest::keyClick(form->Fo, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(errorBoxes_, QStringList(3, "Orvik-XRV: File access denied."));
}

TEST_F(Window, EnterPressesGoWhichGuardsTheTemplate) {
    WorkDir::File("TXRV.INI", " WELDAN20");
    auto form = Open();
    form->show();
    form->Ze->setEditText("kpir-xrv.xls");
    form->Ze->setFocus();
    QTest::keyClick(form->Ze, Qt::Key_Return);
    EXPECT_EQ(form->Ze->currentText(), "kpir-xrv-WELDAN20.xls");
    EXPECT_EQ(source_.calls, 0);

    // A real name reaches the spreadsheet source, whose refusal goes to the caption.
    form->Ze->setEditText("KPiR-2020-Firma.xls");
    form->Go->click();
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
        QString caption;
        bool goEnabled = true, endEnabled = false;
        std::unique_ptr<sheet::Application> ObtainRunning() override {
            form->Form().ShowOfficeWait("Waiting for another TXRV run to end");
            caption = form->windowTitle();
            goEnabled = form->Go->isEnabled();
            endEnabled = form->En->isEnabled();
            form->En->click();  // the user, meanwhile
            if (!form->Form().ShowOfficeWait("Waiting for another TXRV run to end")) {
                form->Form().ShowOfficeWait("");
                throw sheet::OfficeNotAnswering("given up");
            }
            throw sheet::SpreadsheetError("still open");
        }
        std::unique_ptr<sheet::Application> StartNew() override { return ObtainRunning(); }
    } waiting;
    WorkDir::File("TXRV.INI", " WELDAN20");
    TF form(waiting);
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
    ASSERT_TRUE(form->Ze->findText("PiR-2020-Firma-Handlowa.xls") >= 0);
    form->Ze->clearEditText();
    form->Ze->setFocus();
    QTest::keyClicks(form->Ze, "pir-2020-firma-handlowa.xls");
    QTest::keyClick(form->Ze, Qt::Key_Return);
    EXPECT_EQ(form->Ze->currentText(), "pir-2020-firma-handlowa.xls");
    EXPECT_EQ(form->Ze->lineEdit()->cursor().shape(), Qt::PointingHandCursor);
}

// Under a Polish locale the window speaks Polish: its captions and the file error of its box.
TEST_F(Window, UnderAPolishLocaleCaptionsAndErrorBoxesArePolish) {
    ASSERT_NE(std::setlocale(LC_MESSAGES, "pl_PL.UTF-8"), nullptr)
        << "the locale pl_PL.UTF-8 is missing: tools/install-deps.sh generates it";
    WorkDir::Folder("TXRV.INI");
    auto form = Open();
    const QStringList captions = {form->En->text(), form->Go->text(), form->Ldo->text()};
    EXPECT_FALSE(form->close());
    std::setlocale(LC_MESSAGES, "");
    EXPECT_EQ(captions, QStringList({"Koniec", "Wykonaj", QString::fromUtf8("Tylko do miesiąca")}));
    EXPECT_EQ(errorBoxes_, QStringList(QString::fromUtf8("Orvik-XRV: Brak dostępu do pliku.")));
}

}  // namespace
}  // namespace txrv::app
