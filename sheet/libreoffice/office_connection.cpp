#include "sheet/libreoffice/office_connection.h"

#include <signal.h>

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "sheet/libreoffice/office_process.h"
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
    try {
        CheckPipeOwner();
    } catch (const std::runtime_error& e) {
        throw SpreadsheetError(e.what());
    }
    try {
        auto resolver = com::sun::star::bridge::UnoUrlResolver::create(local);
        uno::Reference<uno::XComponentContext> office(
            resolver->resolve(ToOffice(OfficeConnectUrl())), uno::UNO_QUERY_THROW);
        return office;
    } catch (const uno::Exception& e) {
        throw SpreadsheetError("No office listens on " + OfficePipeName() + ": " + Describe(e));
    }
}

}  // namespace txrv::sheet
