/*
 * Finds the running LibreOffice by scanning /proc for a process whose command line holds this
 * user's pipe name, then checks, kills or hands over the process group behind it. Nothing is
 * cached: each lookup scans afresh, so a result may be stale once the office dies. The pid file
 * carries the group id between these helpers and the fixture.
 */
#include "test_office.h"

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "office/libreoffice/libreoffice_source.h"
#include "office/libreoffice/office_process.h"

namespace txrv::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kFixturePidFile = TXRV_BINARY_DIR "/tests/office/libreoffice/office.pid";

std::string CommandLine(const fs::path& process) {
    std::ifstream in(process / "cmdline", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A missing or unreadable number and any value of 1 or less give nullopt, which callers take as no
// fixture office.
std::optional<pid_t> FixtureGroup() {
    pid_t pid = 0;
    if (std::ifstream(kFixturePidFile) >> pid && pid > 1) return pid;
    return std::nullopt;
}

}  // namespace

std::optional<pid_t> OfficeOnPipe() {
    // The arguments are NUL-separated: the accept string ends at its own NUL.
    const std::string accept = "--accept=pipe,name=" + office::OfficePipeName() + ";";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process that ended since the listing reads as an empty command line and is skipped.
        const std::string command = CommandLine(entry.path());
        if (command.find("soffice.bin") == std::string::npos) continue;
        if (command.find(accept) != std::string::npos) return std::stoi(name);
    }
    return std::nullopt;
}

bool OfficeBelongsToFixture() {
    const auto office = OfficeOnPipe();
    const auto group = FixtureGroup();
    return office && group && getpgid(*office) == *group;
}

bool KillOffice() {
    const auto office = OfficeOnPipe();
    if (!office) return false;
    const pid_t group = getpgid(*office);
    // The office runs in a session of its own; its launcher and soffice.bin share the group.
    if (group > 1 && group != getpgrp()) kill(-group, SIGKILL);
    kill(*office, SIGKILL);
    for (int i = 0; i < 200 && OfficeOnPipe(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

void HandOfficeToFixture() {
    if (!FixtureGroup()) return;  // the fixture did not start the office: it stops none
    if (const auto office = OfficeOnPipe()) {
        std::ofstream(kFixturePidFile, std::ios::trunc) << getpgid(*office) << "\n";
    }
}

OfficeRestorer::~OfficeRestorer() {
    if (!OfficeOnPipe()) {
        // An exception leaving a destructor would terminate the test run.
        try {
            office::MakeLibreOfficeSource()->StartNew();
        } catch (const std::exception&) {
        }
    }
    HandOfficeToFixture();
}

}  // namespace txrv::testing
