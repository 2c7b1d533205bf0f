// Starts the one headless office that a test run shares, and stops it again by the process
// id it started:  txrv_office_fixture start|stop <pid file>
// An office already listening on the pipe is used as it is and never stopped.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "office/libreoffice/libreoffice_source.h"
#include "office/libreoffice/office_process.h"
#include "office/libreoffice/office_start.h"
#include "test_office.h"

namespace {

using namespace std::chrono_literals;
using txrv::office::MakeLibreOfficeSource;

bool Answers() {
    try {
        MakeLibreOfficeSource()->ObtainRunning();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int Start(const std::string& pidFile) {
    std::remove(pidFile.c_str());
    if (Answers()) {
        // The pipe is this build tree's own: the office on it is left over from an earlier
        // test run, and this run takes it over, to stop it at the end like one it started
        // (the tests that kill the office need one that the fixture owns).
        const auto office = txrv::testing::OfficeOnPipe();
        if (!office) {
            std::fprintf(stderr, "an office answers on %s but its process is not found\n",
                         txrv::office::OfficePipeName().c_str());
            return 1;
        }
        std::ofstream(pidFile) << getpgid(*office) << "\n";
        std::printf("an office listens on %s already; taking it over\n",
                    txrv::office::OfficePipeName().c_str());
        return 0;
    }
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = txrv::office::LaunchOffice(true);
    std::ofstream(pidFile) << pid << "\n";
    try {
        // Generous: a first start builds the profile, and the machine may be busy.
        txrv::office::WaitForOffice(pid, 2 * txrv::office::kOfficeStartWait);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the office did not answer: %s\n", e.what());
        return 1;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    std::printf("office %d answers on %s after %lld ms\n", static_cast<int>(pid),
                txrv::office::OfficePipeName().c_str(), static_cast<long long>(ms.count()));
    return 0;
}

bool GroupGone(pid_t pid) { return kill(-pid, 0) != 0 && errno == ESRCH; }

int Stop(const std::string& pidFile) {
    pid_t pid = 0;
    if (!(std::ifstream(pidFile) >> pid) || pid <= 1) {
        std::printf("no office was started by this run\n");
        return 0;
    }
    std::remove(pidFile.c_str());
    // The office runs in a session of its own: its launcher and soffice.bin share the group.
    kill(-pid, SIGTERM);
    for (int i = 0; i < 100 && !GroupGone(pid); ++i) std::this_thread::sleep_for(100ms);
    if (!GroupGone(pid)) {
        kill(-pid, SIGKILL);
        std::printf("office %d killed\n", static_cast<int>(pid));
    } else {
        std::printf("office %d stopped\n", static_cast<int>(pid));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc == 3 ? argv[1] : "";
    if (command == "start") return Start(argv[2]);
    if (command == "stop") return Stop(argv[2]);
    std::fprintf(stderr, "usage: txrv_office_fixture start|stop <pid file>\n");
    return 2;
}
