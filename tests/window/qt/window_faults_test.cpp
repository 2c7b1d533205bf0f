// The window's side of a statement that cannot be saved: the caption says so, the window
// stays usable, and Go saves it once the spreadsheet accepts the save again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include "office/memory/memory_spreadsheet.h"
#include "statements/statement_run.h"
#include "support/work_dir.h"
#include "window/qt/error_box.h"
#include "window/qt/main_window.h"

namespace txrv::window {
namespace {

TEST(WindowFaults, StatementNotSavedShowsInTheCaptionAndTheNextGoSavesIt) {
    QStringList errorBoxes;
    SetErrorBoxHook(
        [&](const QString& title, const QString& text) { errorBoxes << title + ": " + text; });
    WorkDir dir;
    WorkDir::File("KPiR-XRV.xls");
    WorkDir::File("PiR-wPM.xls");
    WorkDir::File("FIRMA24/KSIEGA.DFX", std::string(250, '\0'));
    WorkDir::File("FIRMA24/Podmiot1.TXT", "NIP    =526-10-20-300\r\nPNa=Firma\r\n");
    WorkDir::File("TXRV.INI", " FIRMA24");

    office::MemorySpreadsheet spreadsheet;
    // The run opens the template itself: a template left changed by a failed run would not
    // be a start for the next.
    spreadsheet.AddFile((statements::WorkDir() / "PiR-wPM.xls").string());
    spreadsheet.FailOn("SaveAs", "folder in the way");
    office::MemoryApplicationSource source(spreadsheet);
    MainWindow form(source);
    form.statementCombo->setEditText("PiR-2024-Firma.xls");
    form.goButton->click();
    EXPECT_EQ(form.windowTitle(),
              "   TXRV 2.2   PiR-2024-Firma.xls nie zapisany: folder in the way");
    EXPECT_EQ(form.Form().State().statusText, "PiR-2024-Firma.xls nie zapisany: folder in the way");
    EXPECT_TRUE(spreadsheet.Saves().empty());

    spreadsheet.Heal("SaveAs");
    form.goButton->click();
    ASSERT_EQ(spreadsheet.Saves().size(), 1u);
    EXPECT_EQ(spreadsheet.Saves()[0].path, (statements::WorkDir() / "PiR-2024-Firma.xls").string());
    // The caption says what this Go did: the old error is gone.
    const std::string& status = form.Form().State().statusText;
    EXPECT_TRUE(status.starts_with("Zapisano PiR-2024-Firma.xls")) << status;
    EXPECT_TRUE(form.windowTitle().startsWith("   TXRV 2.2   Zapisano PiR-2024-Firma.xls"));
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join("; ").toStdString();
    SetErrorBoxHook({});
}

}  // namespace
}  // namespace txrv::window
