#include "office/libreoffice/libreoffice_source.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "i18n/tr.h"
#include "office/libreoffice/office_connection.h"
#include "office/libreoffice/office_early_start.h"
#include "office/libreoffice/office_process.h"
#include "office/libreoffice/office_run_lock.h"
#include "office/libreoffice/office_start.h"
#include "office/libreoffice/uno_spreadsheet.h"

namespace txrv::office {
namespace {

OfficeWaitHook& WaitHook() {
    static OfficeWaitHook hook;
    return hook;
}

class LibreOfficeSource : public ApplicationSource {
  public:
    // One connection serves every run of this source (a batch of statements, the presses of
    // Go); it is made again only when the office behind it no longer answers.
    std::unique_ptr<Application> ObtainRunning() override {
        // A start begun early is waited for: another start beside it would be a second office.
        earlyFailure_ = early_.Finish(WaitHook());
        notAnswering_.clear();
        try {
            return Obtain();
        } catch (const OfficeNotAnswering& e) {
            notAnswering_ = e.what();
            throw;
        }
    }

    std::unique_ptr<Application> StartNew() override {
        // A second office on the pipe of one that does not answer would hand its work over
        // to that one and wait for it too.
        if (!notAnswering_.empty()) throw OfficeNotAnswering(notAnswering_);
        // The early start failed just now: that is this start's failure, not tried twice.
        if (!earlyFailure_.empty()) throw SpreadsheetError(std::exchange(earlyFailure_, {}));
        pid_t pid = 0;
        try {
            CheckPipeBeforeStart();  // a start could not take the pipe back; say so at once
            pid = LaunchOffice(!DisplayAvailable());
        } catch (const std::runtime_error& e) {
            throw SpreadsheetError(e.what());
        }
        // The office is left running for the user; only our wait for it is bounded.
        WaitForOffice(pid, kOfficeStartWait, WaitHook());
        return ObtainRunning();
    }

    void StartEarly() override { early_.Begin(); }

    void EndIfUnfit(std::size_t memoryLimit) override {
        // Under the run lock: no run of ours or of another program is using it meanwhile.
        auto lock = HoldOfficeRunLock(std::chrono::minutes(2));
        const pid_t office = ListeningOfficePid();
        const bool stuck = !notAnswering_.empty();
        if (office > 0 && (stuck || ResidentMemory(office) > memoryLimit)) {
            connection_.clear();
            EndOffice(office);
        }
        if (stuck) notAnswering_.clear();  // the next start is on a pipe nobody holds
    }

  private:
    std::unique_ptr<Application> Obtain() {
        // A run that waits this long for another is better told so: that one is stuck.
        std::chrono::milliseconds wait = std::chrono::minutes(2);
        try {
            wait = std::max<std::chrono::milliseconds>(wait, 4 * OfficeTimeout());
        } catch (const std::runtime_error& e) {
            throw SpreadsheetError(e.what());
        }
        auto lock = HoldOfficeRunLock(wait, WaitHook());
        if (connection_.is()) {
            try {
                return MakeUnoApplication(connection_, lock);
            } catch (const OfficeNotAnswering&) {
                throw;  // a frozen office would keep a new connection waiting as long
            } catch (const SpreadsheetError&) {
                connection_.clear();  // the office went away: connect anew below
            }
        }
        auto connection = ConnectOffice();
        auto app = MakeUnoApplication(connection, std::move(lock));
        connection_ = connection;
        return app;
    }

    com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> connection_;
    // What the office on the pipe said when it last did not answer; empty when it did.
    std::string notAnswering_;
    // Why the start begun early failed, until a start is asked for; empty when it did not.
    std::string earlyFailure_;
    // Declared last: ended first, before what it might still use.
    OfficeEarlyStart early_;
};

// Why a started office does not answer: it ended (how, and its last words), or it is still
// starting; `connecting` is what the last attempt to reach it said.
std::string StartFailure(bool ended, const std::string& ending, std::chrono::seconds limit,
                         const std::string& connecting) {
    std::string message =
        !ended ? i18n::Tr(
                     "LibreOffice was started but has not answered within {1} s; it is "
                     "still starting, which a busy machine may make slow: run again in a "
                     "while ({2})",
                     limit.count(), connecting)
        : ending.empty()
            ? i18n::Tr("LibreOffice did not start: its process ended and no office answers ({1})",
                       connecting)
            : i18n::Tr(
                  "LibreOffice did not start: its process ended ({1}) and no office "
                  "answers ({2})",
                  ending, connecting);
    if (const std::string words = OfficeLastWords(); !words.empty()) {
        message += i18n::Tr(". It last said: {1}", words);
    }
    return message;
}

}  // namespace

void WaitForOffice(pid_t pid, std::chrono::seconds limit, const OfficeWaitHook& onWait) {
    constexpr auto kHandOverWait = std::chrono::seconds(15);
    // The office answers some 0.3 s after its start; a short poll keeps the wait close to that.
    constexpr auto kRetryEvery = std::chrono::milliseconds(20);
    auto deadline = std::chrono::steady_clock::now() + limit;
    bool ended = false;
    std::string ending;
    const std::string waitingFor = OfficeStartWaitText(limit);
    bool told = false;
    for (;;) {
        TouchOfficeRunStamp();  // starting is using: its watcher must not end it as idle
        try {
            ConnectOffice();
            if (told) onWait("");
            return;
        } catch (const SpreadsheetError& e) {
            if (std::chrono::steady_clock::now() >= deadline) {
                if (told) onWait("");
                throw SpreadsheetError(StartFailure(ended, ending, limit, e.what()));
            }
        }
        if (onWait) {
            told = true;
            if (!onWait(waitingFor)) {
                onWait("");
                throw OfficeNotAnswering(
                    i18n::Tr("The wait for LibreOffice to start was given up"));
            }
        }
        if (!ended && !OfficeProcessRuns(pid, &ending)) {
            // It may have handed its work to an office that another program started a
            // moment earlier with the same profile; give that one a little time.
            ended = true;
            deadline = std::min(deadline, std::chrono::steady_clock::now() + kHandOverWait);
        }
        std::this_thread::sleep_for(kRetryEvery);
    }
}

std::string OfficeStartWaitText(std::chrono::seconds limit) {
    return i18n::Tr("Starting LibreOffice: waiting until it answers (at most {1} s)",
                    limit.count());
}

void SetOfficeWaitHook(OfficeWaitHook onWait) {
    if (!onWait) {
        WaitHook() = nullptr;
        return;
    }
    // The offices of a pool wait on threads of their own: whoever is told hears one at a time.
    WaitHook() = [onWait = std::move(onWait), mutex = std::make_shared<std::mutex>()](
                     const std::string& waitingFor) {
        const std::lock_guard lock(*mutex);
        return onWait(waitingFor);
    };
}

std::unique_ptr<ApplicationSource> MakeLibreOfficeSource() {
    return std::make_unique<LibreOfficeSource>();
}

}  // namespace txrv::office
