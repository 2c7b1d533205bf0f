#include "office/libreoffice/office_watchdog.h"

#include <chrono>
#include <com/sun/star/uno/Exception.hpp>
#include <condition_variable>
#include <cppuhelper/weakref.hxx>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "i18n/tr.h"
#include "office/libreoffice/office_process.h"
#include "office/spreadsheet.h"

namespace txrv::office {
namespace {

namespace uno = com::sun::star::uno;
using Clock = std::chrono::steady_clock;

class Watchdog {
  public:
    Watchdog() : timeout_(OfficeTimeout()) {
        std::thread([this] { Run(); }).detach();
    }

    void Watch(const uno::Reference<com::sun::star::lang::XComponent>& bridge) {
        const std::lock_guard lock(mutex_);
        bridge_ = bridge;
    }

    void Arm() {
        const std::lock_guard lock(mutex_);
        if (depth_++ > 0) return;
        overran_ = false;
        deadline_ = Clock::now() + timeout_;
        armed_ = true;
        if (idle_) wake_.notify_one();
    }

    void Disarm() {
        const std::lock_guard lock(mutex_);
        if (--depth_ == 0) armed_ = false;
    }

    bool Overran() {
        const std::lock_guard lock(mutex_);
        return overran_;
    }

    std::chrono::seconds Timeout() const { return timeout_; }

  private:
    // The watchdog thread: waits for a deadline, and drops the connection when one passes.
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (!armed_) {
                idle_ = true;
                wake_.wait(lock, [this] { return armed_; });
                idle_ = false;
            }
            // Arming again only moves the deadline later: waking at the old one is enough.
            const Clock::time_point deadline = deadline_;
            wake_.wait_until(lock, deadline);
            if (!armed_ || deadline_ != deadline || Clock::now() < deadline) continue;
            armed_ = false;
            overran_ = true;
            const uno::Reference<com::sun::star::lang::XComponent> bridge = bridge_;
            lock.unlock();
            try {
                if (bridge.is()) bridge->dispose();
            } catch (const uno::Exception&) {
                // Disposed by its own end meanwhile: dropped either way.
            }
            lock.lock();
        }
    }

    const std::chrono::seconds timeout_;
    std::mutex mutex_;
    std::condition_variable wake_;
    // Weak: a bridge held here past the end of its run would outlive the UNO runtime at exit.
    uno::WeakReference<com::sun::star::lang::XComponent> bridge_;
    Clock::time_point deadline_;
    int depth_ = 0;
    bool armed_ = false;
    bool idle_ = false;
    bool overran_ = false;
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
