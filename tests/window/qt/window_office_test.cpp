// The window over the real office: it starts the office as it opens, and a Go pressed before
// the office answers waits for that start, starts no second office and saves the statement.
// The office is one of the test's own (its own pipe and a new profile, so its start is slow),
// killed at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QComboBox>
#include <QPushButton>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "office/libreoffice/office_process.h"
#include "office/libreoffice/test_office.h"
#include "office/system_source.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/work_dir.h"
#include "window/qt/main_window.h"

namespace txrv::window {
namespace {

namespace fs = std::filesystem;

// How many offices (soffice.bin) listen on this test's pipe.
int OfficesOnPipe() {
    const std::string accept = "--accept=pipe,name=" + office::OfficePipeName() + ";";
    int offices = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        const std::string command(std::istreambuf_iterator<char>(in), {});
        if (command.find("soffice.bin") != std::string::npos &&
            command.find(accept) != std::string::npos) {
            ++offices;
        }
    }
    return offices;
}

// Waits (bounded, generously) until the condition holds; false when it never did.
template <typename Condition>
bool WaitFor(Condition condition) {
    for (int i = 0; i < 1200; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The text of a cell of a saved workbook, read back through the office.
std::string CellText(office::ApplicationSource& source, const fs::path& file, int row, int column) {
    const auto app = source.ObtainRunning();
    const auto book = app->GetWorkbooks()->OpenReadOnly(file);
    book->Activate();
    const std::string text = app->Cells(row, column)->Value();
    book->Close();
    return text;
}

// True once a run of the office's source gets the office on the pipe.
bool NextRunGetsTheOffice() {
    try {
        office::MakeSystemSource()->ObtainRunning();
        return true;
    } catch (const office::SpreadsheetError&) {
        return false;
    }
}

TEST(WindowOffice, GoWhileTheOfficeStartsWaitsForThatStartAndSavesTheStatement) {
    const fs::path own = MakeTempFolder("txrv-window-office-");
    const testing::ScopedEnv pipe("TXRV_OFFICE_PIPE",
                                  "txrv_window_test_" + std::to_string(getpid()));
    const testing::ScopedEnv profile("TXRV_OFFICE_PROFILE", (own / "profile").string());
    const testing::ScopedEnv display("DISPLAY", "");
    const testing::ScopedEnv wayland("WAYLAND_DISPLAY", "");
    ASSERT_EQ(OfficesOnPipe(), 0);
    {
        WorkDir dir;
        fs::copy_file(TXRV_SOURCE_DIR "/templates/PiR-wPM.xls", "PiR-wPM.xls");
        WorkDir::File("FIRMA24/KSIEGA.DFX", std::string(250, '\0'));
        WorkDir::File("FIRMA24/Podmiot1.TXT", "NIP    =526-10-20-300\r\nPNa=Firma Testowa\r\n");
        WorkDir::File("TXRV.INI", " FIRMA24");

        // A window closed while its office starts leaves the office starting for the next run.
        {
            const auto source = office::MakeSystemSource();
            MainWindow form(*source);
            ASSERT_TRUE(WaitFor([] { return OfficesOnPipe() > 0; }));
        }
        EXPECT_EQ(OfficesOnPipe(), 1);
        EXPECT_TRUE(WaitFor(NextRunGetsTheOffice));
        testing::KillOffice();

        const auto source = office::MakeSystemSource();
        MainWindow form(*source);
        std::vector<std::string> waits;
        office::SetOfficeWaitHook([&](const std::string& waitingFor) {
            if (!waitingFor.empty()) waits.push_back(waitingFor);
            return form.Form().ShowOfficeWait(waitingFor);
        });
        form.show();
        // Started as the window opened, before any Go.
        ASSERT_TRUE(WaitFor([] { return OfficesOnPipe() > 0; }));

        form.statementCombo->setEditText("PiR-2024-Firma.xls");
        form.goButton->click();
        office::SetOfficeWaitHook({});
        const std::string& status = form.Form().State().statusText;
        EXPECT_TRUE(status.starts_with("Zapisano PiR-2024-Firma.xls")) << status;
        ASSERT_FALSE(waits.empty());
        EXPECT_TRUE(waits.front().starts_with("Starting LibreOffice")) << waits.front();
        EXPECT_EQ(OfficesOnPipe(), 1);
        EXPECT_EQ(CellText(*source, fs::current_path() / "PiR-2024-Firma.xls", 3, 16),
                  "NIP: 526-10-20-300");
    }
    testing::KillOffice();
    std::error_code error;
    fs::remove_all(own, error);
}

}  // namespace
}  // namespace txrv::window
