// Times the window's first Go against an office of the benchmark's own (its own pipe, a new
// profile, headless; stopped at the end): the very first start with a new profile and Go
// pressed at once; then, with the profile made, Go at once and Go after the window has been
// open for a while (2 s unless SECONDS says otherwise: a loaded machine starts the office more
// slowly); and a later Go for comparison. The window is offscreen. Run by hand:
//   txrv-bench-window [SECONDS]
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "office/libreoffice/office_process.h"
#include "office/system_source.h"
#include "tools/ledger_writer.h"
#include "window/main_form.h"
#include "window/qt/main_window.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The process group of the office listening on our pipe; 0 when none does.
pid_t OfficeGroup() {
    const std::string accept = "--accept=pipe,name=" + txrv::office::OfficePipeName() + ";";
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        const std::string command(std::istreambuf_iterator<char>(in), {});
        if (command.find("soffice.bin") == std::string::npos ||
            command.find(accept) == std::string::npos) {
            continue;
        }
        return getpgid(std::atoi(entry.path().filename().c_str()));
    }
    return 0;
}

// Stops the office on our pipe and waits until it is gone (its profile stays).
void StopOffice() {
    for (int i = 0; i < 200; ++i) {
        const pid_t group = OfficeGroup();
        if (group <= 1) return;
        kill(-group, i < 100 ? SIGTERM : SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Lets the window answer for the time given, as a user who looks before pressing Go.
void Wait(std::chrono::milliseconds time) {
    const auto end = Clock::now() + time;
    while (Clock::now() < end) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Opens a window (and so starts the office), waits, presses Go and prints how long Go took;
// with `again`, presses Go once more and prints that too.
void TimeGo(const char* what, std::chrono::milliseconds waitBefore, bool again = false) {
    const auto source = txrv::office::MakeSystemSource();
    txrv::window::MainWindow form(*source);
    txrv::office::SetOfficeWaitHook(
        [&form](const std::string& waitingFor) { return form.Form().ShowOfficeWait(waitingFor); });
    form.show();
    Wait(waitBefore);
    for (int press = 0; press < (again ? 2 : 1); ++press) {
        form.statementCombo->setEditText("PiR-2024-Firma.xls");
        QElapsedTimer timer;
        timer.start();
        form.goButton->click();
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        std::printf("%-48s %8.1f ms   %s\n",
                    press == 0 ? what : "a later Go in the same window:", ms,
                    form.Form().State().statusText.substr(0, 40).c_str());
    }
    txrv::office::SetOfficeWaitHook({});
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const fs::path work =
        fs::temp_directory_path() / ("txrv-window-bench-" + std::to_string(getpid()));
    fs::create_directories(work / "FIRMA24");
    setenv("TXRV_OFFICE_PIPE", ("txrv_bench_window_" + std::to_string(getpid())).c_str(), 1);
    setenv("TXRV_OFFICE_PROFILE", (work / "profile").c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    QApplication application(argc, argv);

    fs::copy_file(TXRV_SOURCE_TEMPLATES "/PiR-wPM.xls", work / "PiR-wPM.xls");
    std::vector<txrv::LedgerEntry> entries;
    for (int i = 0; i < 1000; ++i) {
        entries.push_back(txrv::EntryOn("-20", i % 2 ? "150324" : "010724", 12.34L + i));
    }
    txrv::WriteLedger(work / "FIRMA24" / "KSIEGA.DFX", entries);
    std::ofstream(work / "FIRMA24" / "Podmiot1.TXT", std::ios::binary)
        << "NIP    =526-10-20-300\r\nPNa=Firma\r\n";
    std::ofstream(work / "TXRV.INI", std::ios::binary) << " FIRMA24";
    fs::current_path(work);

    using std::chrono::milliseconds;
    TimeGo("first start, new profile, Go at once:", milliseconds(0));
    StopOffice();
    TimeGo("profile made, Go at once:", milliseconds(0));
    StopOffice();
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 2;
    const std::string after =
        "profile made, Go after the window is " + std::to_string(seconds) + " s open:";
    TimeGo(after.c_str(), milliseconds(1000 * seconds), true);
    StopOffice();

    fs::current_path(fs::temp_directory_path());
    std::error_code error;
    fs::remove_all(work, error);
    return 0;
}
