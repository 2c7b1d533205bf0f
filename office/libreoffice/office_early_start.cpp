#include "office/libreoffice/office_early_start.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "i18n/tr.h"
#include "office/libreoffice/office_connection.h"
#include "office/libreoffice/office_documents.h"
#include "office/libreoffice/office_process.h"
#include "office/libreoffice/office_run_lock.h"
#include "office/libreoffice/office_start.h"

namespace txrv::office {

namespace {

// Has the office load what a statement needs (Calc, the .xls filters both ways) before the
// first Go asks for it: an empty workbook stored as .xls and loaded again, in the office's
// private folder, then removed. Left out while another run has the office. Only a head start:
// whatever fails here, the first Go meets again and says.
void WarmUp() noexcept {
    try {
        const OfficeRunLock lock(std::chrono::milliseconds(0));
        const std::filesystem::path made =
            OfficeProfileDir() / ("txrv-warm-up-" + std::to_string(getpid()) + ".xls");
        const std::filesystem::path copy =
            made.parent_path() / ("copy-" + made.filename().string());
        try {
            CreateEmptyWorkbook(made);
            ExportWorkbook(made, copy);
        } catch (const std::exception&) {
        }
        std::error_code error;
        std::filesystem::remove(made, error);
        std::filesystem::remove(copy, error);
    } catch (const std::exception&) {
    }
}

}  // namespace

OfficeEarlyStart::~OfficeEarlyStart() {
    givenUp_ = true;
    if (thread_.joinable()) thread_.join();
}

void OfficeEarlyStart::Begin() {
    if (thread_.joinable()) return;
    thread_ = std::thread([this] { Run(); });
}

void OfficeEarlyStart::Run() {
    try {
        try {
            ConnectOffice();
            WarmUp();
            over_ = true;
            return;
        } catch (const OfficeNotAnswering&) {
            // An office that does not answer is no reason to start another: Go says so.
            over_ = true;
            return;
        } catch (const SpreadsheetError&) {
            // None listens: started below.
        }
        CheckPipeBeforeStart();
        const pid_t pid = LaunchOffice(!DisplayAvailable());
        WaitForOffice(pid, kOfficeStartWait, [this](const std::string&) { return !givenUp_; });
        WarmUp();
    } catch (const OfficeNotAnswering&) {
        // Given up: the window closed while the office was starting.
    } catch (const std::exception& e) {
        failure_ = e.what();
    }
    over_ = true;
}

std::string OfficeEarlyStart::Finish(const OfficeWaitHook& onWait) {
    if (!thread_.joinable()) return {};
    bool told = false;
    while (!over_) {
        if (onWait) {
            told = true;
            if (!onWait(OfficeStartWaitText(kOfficeStartWait))) {
                onWait("");
                throw OfficeNotAnswering(
                    i18n::Tr("The wait for LibreOffice to start was given up"));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (told) onWait("");
    thread_.join();
    return std::exchange(failure_, {});
}

}  // namespace txrv::office
