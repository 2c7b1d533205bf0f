#include "office/libreoffice/office_connection.h"

#include <signal.h>

#include <atomic>
#include <chrono>
#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/XConnection.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <condition_variable>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <rtl/ref.hxx>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "i18n/tr.h"
#include "office/libreoffice/office_process.h"
#include "office/libreoffice/office_watchdog.h"
#include "office/libreoffice/uno_text.h"
#include "office/spreadsheet.h"

namespace txrv::office {
namespace {

namespace uno = com::sun::star::uno;

const uno::Reference<uno::XComponentContext>& LocalContext() {
    // Bootstrapped once and never torn down: the UNO runtime must not be shut down by static
    // destructors at exit, while the office may still hold the other end of a bridge.
    static uno::Reference<uno::XComponentContext>* context = [] {
        // Without this the first remote call crashes; an ini file passed to the bootstrap
        // call does not take its place.
        setenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" TXRV_LO_PROGRAM_DIR "/fundamentalrc", 0);
        // A call to an office that has gone away must fail as an error, not end the program
        // when the bridge writes to the broken pipe.
        struct sigaction current {};
        if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            signal(SIGPIPE, SIG_IGN);
        }
        try {
            return new uno::Reference<uno::XComponentContext>(
                cppu::defaultBootstrap_InitialComponentContext());
        } catch (const uno::Exception& e) {
            throw SpreadsheetError(
                i18n::Tr("Cannot prepare the connection to LibreOffice: {1}", Describe(e)));
        }
    }();
    return *context;
}

// The pipe connected on a thread of its own, waited for at most `limit`. A stopped office
// whose queue of waiting connections is full keeps connect() itself waiting for ever, where
// no watchdog can end it; that thread is then left behind, and closes what it gets at last.
// Once it has handed its connection over, the thread holds nothing of UNO's: it may still be
// ending while the program exits, and must then let go of nothing that exit tears down.
uno::Reference<com::sun::star::connection::XConnection> ConnectWithin(
    const uno::Reference<uno::XComponentContext>& local, const std::string& pipe,
    std::chrono::seconds limit) {
    struct Attempt {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        bool abandoned = false;
        uno::Reference<com::sun::star::connection::XConnection> connection;
        std::exception_ptr failure;
    };
    const auto attempt = std::make_shared<Attempt>();
    std::thread([attempt, context = local, description = ToOffice("pipe,name=" + pipe)]() mutable {
        uno::Reference<com::sun::star::connection::XConnection> connection;
        std::exception_ptr failure;
        try {
            connection =
                com::sun::star::connection::Connector::create(context)->connect(description);
        } catch (...) {
            failure = std::current_exception();
        }
        context.clear();
        description = rtl::OUString();
        std::unique_lock lock(attempt->mutex);
        if (attempt->abandoned) {
            lock.unlock();
            try {
                if (connection.is()) connection->close();
            } catch (...) {
                // gone already
            }
            return;
        }
        attempt->connection = std::move(connection);
        attempt->failure = std::move(failure);
        attempt->done = true;
        attempt->ended.notify_one();
    }).detach();
    std::unique_lock lock(attempt->mutex);
    if (!attempt->ended.wait_for(lock, limit, [&] { return attempt->done; })) {
        attempt->abandoned = true;
        ThrowOfficeNotAnswering();
    }
    if (attempt->failure) std::rethrow_exception(attempt->failure);
    return attempt->connection;
}

// Every connection made, held until the program closes it: at exit, before the program tears
// itself down, or when it is made again after it ended. Held, not watched from afar: the office
// lets go of objects of ours (the handlers of its questions) over the connection whenever it
// likes, and when that is the last use of a connection, the connection ends itself on the
// thread of ours that ran the release. Were the last hold on it that thread's, it would be
// taken apart there, on a thread that no one waits for, while exit frees what it uses. Held
// here, it is taken apart by Close below, which returns once all of its threads have ended.
class HeldConnection : public cppu::WeakImplHelper1<com::sun::star::lang::XEventListener> {
  public:
    explicit HeldConnection(uno::Reference<com::sun::star::lang::XComponent> bridge)
        : bridge_(std::move(bridge)) {}

    // Told by the connection when it ends, of itself or by a dispose.
    void SAL_CALL disposing(const com::sun::star::lang::EventObject&) override { ended_ = true; }

    bool Ended() const { return ended_; }

    // Not from a thread of the connection: this waits for them.
    void Close() {
        try {
            bridge_->dispose();
        } catch (...) {
            // Closed from the office's end meanwhile: closed either way.
        }
    }

  private:
    const uno::Reference<com::sun::star::lang::XComponent> bridge_;
    std::atomic<bool> ended_ = false;
};

struct OpenConnections {
    std::mutex mutex;
    std::vector<rtl::Reference<HeldConnection>> held;
};

void CloseOpenConnections();

OpenConnections& Open() {
    // Never destroyed: it is still used by the handler that runs at exit.
    static OpenConnections* open = [] {
        auto* made = new OpenConnections;
        std::atexit(CloseOpenConnections);
        return made;
    }();
    return *open;
}

void CloseOpenConnections() {
    std::vector<rtl::Reference<HeldConnection>> held;
    {
        const std::lock_guard lock(Open().mutex);
        held.swap(Open().held);
    }
    for (const auto& connection : held) connection->Close();
}

void RememberConnection(const uno::Reference<com::sun::star::lang::XComponent>& bridge) {
    const rtl::Reference<HeldConnection> connection(new HeldConnection(bridge));
    std::vector<rtl::Reference<HeldConnection>> ended;
    {
        const std::lock_guard lock(Open().mutex);
        std::erase_if(Open().held, [&](const rtl::Reference<HeldConnection>& earlier) {
            if (!earlier->Ended()) return false;
            ended.push_back(earlier);
            return true;
        });
        Open().held.push_back(connection);
    }
    // One that ended of itself may still be ending on its own thread: waited for here.
    for (const auto& earlier : ended) earlier->Close();
    bridge->addEventListener(connection.get());
}

}  // namespace

uno::Reference<uno::XComponentContext> ConnectOffice() {
    // Made once for every office of a pool, each connected from a thread of its own.
    const uno::Reference<uno::XComponentContext>& local = LocalContext();
    std::string pipe;
    std::chrono::seconds timeout{};
    try {
        pipe = OfficePipeName();
        timeout = OfficeTimeout();  // a wrong setting is told now, not in the middle of a run
        CheckPipePrivate();
    } catch (const std::runtime_error& e) {
        throw SpreadsheetError(e.what());
    }
    // The bridge is made here rather than by a URL resolver so that the watchdog holds it:
    // disposing it is the one way to end a call that the office never answers.
    const OfficeCall call;
    try {
        // An office that drops a connection it has just taken (one that is handing its pipe
        // over, or ending) is asked again a few times, within the same deadline.
        for (int attempt = 1;; ++attempt) {
            auto connection = ConnectWithin(local, pipe, timeout);
            auto bridge = com::sun::star::bridge::BridgeFactory::create(local)->createBridge(
                "", "urp", connection, nullptr);
            const uno::Reference<com::sun::star::lang::XComponent> component(bridge,
                                                                             uno::UNO_QUERY);
            WatchConnection(component);
            RememberConnection(component);
            try {
                uno::Reference<uno::XComponentContext> office(
                    bridge->getInstance("StarOffice.ComponentContext"), uno::UNO_QUERY_THROW);
                return office;
            } catch (const com::sun::star::lang::DisposedException&) {
                if (attempt == 3 || call.Overran()) throw;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    } catch (const uno::Exception& e) {
        if (call.Overran()) ThrowOfficeNotAnswering();
        throw SpreadsheetError(
            i18n::Tr("No LibreOffice answers on the connection {1}: {2}", pipe, Describe(e)));
    }
}

}  // namespace txrv::office
