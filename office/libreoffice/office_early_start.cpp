#include "office/libreoffice/office_early_start.h"

#include <chrono>
#include <stdexcept>
#include <utility>

#include "i18n/tr.h"
#include "office/libreoffice/office_connection.h"
#include "office/libreoffice/office_process.h"
#include "office/libreoffice/office_start.h"

namespace txrv::office {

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
