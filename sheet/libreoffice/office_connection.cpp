#include "sheet/libreoffice/office_connection.h"

#include <signal.h>

#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/XConnection.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "sheet/libreoffice/office_process.h"
#include "sheet/libreoffice/office_watchdog.h"
#include "sheet/libreoffice/uno_text.h"
#include "sheet/spreadsheet.h"

namespace txrv::sheet {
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
            throw SpreadsheetError("Cannot start UNO: " + Describe(e));
        }
    }();
    return *context;
}

}  // namespace

uno::Reference<uno::XComponentContext> ConnectOffice() {
    static std::mutex bootstrapping;
    std::lock_guard lock(bootstrapping);
    const uno::Reference<uno::XComponentContext>& local = LocalContext();
    std::string pipe;
    try {
        pipe = OfficePipeName();
        OfficeTimeout();  // a wrong setting is told now, not in the middle of a run
        CheckPipeOwner();
    } catch (const std::runtime_error& e) {
        throw SpreadsheetError(e.what());
    }
    // The bridge is made here rather than by a URL resolver so that the watchdog holds it:
    // disposing it is the one way to end a call that the office never answers.
    const OfficeCall call;
    try {
        auto connection = com::sun::star::connection::Connector::create(local)->connect(
            ToOffice("pipe,name=" + pipe));
        auto bridge = com::sun::star::bridge::BridgeFactory::create(local)->createBridge(
            "", "urp", connection, nullptr);
        WatchConnection(uno::Reference<com::sun::star::lang::XComponent>(bridge, uno::UNO_QUERY));
        uno::Reference<uno::XComponentContext> office(
            bridge->getInstance("StarOffice.ComponentContext"), uno::UNO_QUERY_THROW);
        return office;
    } catch (const uno::Exception& e) {
        if (call.Overran()) ThrowOfficeNotAnswering();
        throw SpreadsheetError("No office listens on " + pipe + ": " + Describe(e));
    }
}

}  // namespace txrv::sheet
