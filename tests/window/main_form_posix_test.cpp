// The main window's logic with names and files only a POSIX disk has: folder names in no
// code page, FIFOs where files belong.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "fake_form_view.h"
#include "firms/entity_file.h"
#include "office/memory/memory_spreadsheet.h"
#include "support/work_dir.h"
#include "window/main_form.h"

namespace txrv::window {
namespace {

// Folder names the code page cannot show: each firm is still read from its own folder and
// each statement saved in the working directory itself.
TEST(MainFormPosix, FirmsOutsideWindows1250StayApartAndStatementsLandInTheWorkingDirectory) {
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
        WorkDir::Folder(c.sibling);
        WorkDir::Folder(c.workDir);
        std::filesystem::current_path(c.workDir);
        WorkDir::File("PiR-wPM.xls");
        for (const auto& [firm, nip] : {std::pair{c.firmA, "111"}, std::pair{c.firmB, "222"}}) {
            WorkDir::File(firm + "/K.DFX", std::string(250, '\0'));
            WorkDir::File(firm + "/Podmiot1.TXT",
                          "NIP     " + std::string(nip) + "\r\nPNa=N" + nip);
        }
        office::MemorySpreadsheet spreadsheet;
        office::MemoryApplicationSource memorySource(spreadsheet);
        FakeWindow window(memorySource);
        ASSERT_EQ(window.view[Combo::Firm].items.size(), 2u);
        std::set<std::string> nips;
        for (int i = 0; i < 2; ++i) {
            window.view.Pick(Combo::Firm, i);
            const std::string nip = window.form.State().entityNip;
            nips.insert(nip);
            spreadsheet.AddOpenWorkbook("PiR-wPM.xls");
            window.view.SetText(Combo::Statement, "PiR-2024-N" + nip + ".xls");
            window.form.GoPressed();
            ASSERT_TRUE(window.view.errorBoxes.empty()) << window.view.errorBoxes.front();
            EXPECT_EQ(spreadsheet.Saves().back().path,
                      (std::filesystem::current_path() / ("PiR-2024-N" + nip + ".xls")).string());
        }
        EXPECT_EQ(nips, (std::set<std::string>{"111", "222"}));
        EXPECT_EQ(spreadsheet.Saves().size(), 2u);
    }
}

// FIFOs where the settings file, an entity file and a ledger belong: nothing waits for a writer.
TEST(MainFormPosix, OpensAndRunsWithoutWaitingOnWhatIsNoFile) {
    WorkDir dir;
    WorkDir::File("PiR-wPM.xls");
    ASSERT_EQ(mkfifo("TXRV.INI", 0666), 0);
    WorkDir::Folder("Fifo24");
    ASSERT_EQ(mkfifo("Fifo24/K.DFX", 0666), 0);
    ASSERT_EQ(mkfifo("Fifo24/Podmiot1.TXT", 0666), 0);
    office::MemorySpreadsheet spreadsheet;
    spreadsheet.AddOpenWorkbook("PiR-wPM.xls");
    office::MemoryApplicationSource memorySource(spreadsheet);
    FakeWindow window(memorySource);
    EXPECT_EQ(window.view[Combo::Firm].index, -1);
    window.view.Pick(Combo::Firm, 0);
    ASSERT_EQ(window.view[Combo::Firm].text, " Fifo24");
    EXPECT_EQ(window.form.State().entityName, firms::kDefaultEntityName);
    window.view.SetSelection(Combo::Ledger, 0);  // an empty entry is listed but never preselected
    window.view.SetText(Combo::Statement, "PiR-2024-Fifo.xls");
    window.form.GoPressed();
    EXPECT_EQ(window.view.errorBoxes, std::vector<std::string>({"File access denied."}));
    EXPECT_TRUE(spreadsheet.Saves().empty());
}

}  // namespace
}  // namespace txrv::window
