#include "office/libreoffice/office_watchdog.h"

#include <chrono>
#include <com/sun/star/uno/Exception.hpp>
#include <condition_variable>
#include <map>
#include <optional>
#include <vector>
#include <cppuhelper/weakref.hxx>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "i18n/tr.h"
#include "office/libreoffice/office_process.h"
#include "office/office_number.h"
#include "office/spreadsheet.h"

namespace txrv::office {
namespace {

namespace uno = com::sun::star::uno;
using Clock = std::chrono::steady_clock;

// Each office of a pool is watched apart: its calls come from a thread of its own, and a
// deadline passed on one drops that office's connection only.
class Watchdog {
  public:
    Watchdog() : timeout_(OfficeTimeout()) {
        std::thread([this] { Run(); }).detach();
    }

    void Watch(const uno::Reference<com::sun::star::lang::XComponent>& bridge) {
        const std::lock_guard lock(mutex_);
        offices_[CurrentOfficeNumber()].bridge = bridge;
    }

    void Arm() {
        const std::lock_guard lock(mutex_);
        Office& office = offices_[CurrentOfficeNumber()];
        if (office.depth++ > 0) return;
        office.overran = false;
        office.deadline = Clock::now() + timeout_;
        office.armed = true;
        wake_.notify_one();
    }

    void Disarm() {
        const std::lock_guard lock(mutex_);
        Office& office = offices_[CurrentOfficeNumber()];
        if (--office.depth == 0) office.armed = false;
    }

    bool Overran() {
        const std::lock_guard lock(mutex_);
        return offices_[CurrentOfficeNumber()].overran;
    }

    std::chrono::seconds Timeout() const { return timeout_; }

  private:
    struct Office {
        // Weak: a bridge held here past the end of its run would outlive the UNO runtime at
        // exit.
        uno::WeakReference<com::sun::star::lang::XComponent> bridge;
        Clock::time_point deadline;
        int depth = 0;
        bool armed = false;
        bool overran = false;
    };

    // The earliest deadline of an armed office; none when no call is under way.
    std::optional<Clock::time_point> NextDeadline() const {
        std::optional<Clock::time_point> next;
        for (const auto& [number, office] : offices_) {
            if (office.armed && (!next || office.deadline < *next)) next = office.deadline;
        }
        return next;
    }

    // The watchdog thread: waits for a deadline, and drops the office's connection when one
    // passes.
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            const std::optional<Clock::time_point> next = NextDeadline();
            if (!next) {
                wake_.wait(lock);
                continue;
            }
            // Arming again only moves a deadline later: waking at the old one is enough.
            wake_.wait_until(lock, *next);
            const Clock::time_point now = Clock::now();
            std::vector<uno::Reference<com::sun::star::lang::XComponent>> overdue;
            for (auto& [number, office] : offices_) {
                if (!office.armed || now < office.deadline) continue;
                office.armed = false;
                office.overran = true;
                overdue.push_back(office.bridge);
            }
            lock.unlock();
            for (const auto& bridge : overdue) {
                try {
                    if (bridge.is()) bridge->dispose();
                } catch (const uno::Exception&) {
                    // Disposed by its own end meanwhile: dropped either way.
                }
            }
            lock.lock();
        }
    }

    const std::chrono::seconds timeout_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<int, Office> offices_;
};

Watchdog& TheWatchdog() {
    // Never destroyed: its thread runs to the end of the process, and the bridge must not be
    // released by static destructors after the UNO runtime.
    static Watchdog* watchdog = new Watchdog;
    return *watchdog;
}

}  // namespace

void WatchConnection(const uno::Reference<com::sun::star::lang::XComponent>& bridge) {
    TheWatchdog().Watch(bridge);
}

OfficeCall::OfficeCall() { TheWatchdog().Arm(); }

OfficeCall::~OfficeCall() { TheWatchdog().Disarm(); }

bool OfficeCall::Overran() const { return TheWatchdog().Overran(); }

void ThrowOfficeNotAnswering() {
    throw OfficeNotAnswering(i18n::Tr(
        "LibreOffice does not answer: no reply within {1} s (TXRV_OFFICE_TIMEOUT). It may be "
        "busy, showing a dialog or stopped: close its dialogs and run again; if it stays frozen, "
        "end it (the process soffice.bin) and the next run starts a new one",
        TheWatchdog().Timeout().count()));
}

}  // namespace txrv::office
