#include <exception>
#include <iostream>
#include <string>

#include "cli/commands.h"
#include "sheet/libreoffice/libreoffice_source.h"

int main(int argc, char** argv) {
    CLI::App app{"txrv-cli: the ledger's totals and statements without a window"};
    app.require_subcommand(1);
    txrv::cli::AddTotalsCommand(app);
    txrv::cli::AddFirmsCommand(app);
    txrv::cli::AddFillCommand(app);
    txrv::cli::AddRecordsCommand(app);
    txrv::cli::AddCheckCommand(app);
    // A run that has to wait for another says so at once, once.
    txrv::sheet::SetOfficeWaitHook([told = std::string()](const std::string& waitingFor) mutable {
        if (!waitingFor.empty() && waitingFor != told)
            std::cerr << "txrv-cli: " << waitingFor << '\n';
        told = waitingFor;
        return true;
    });
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    } catch (const std::exception& e) {
        // Messages inside are Windows-1250; each command converts its own output,
        // so what reaches here is an error text that is plain ASCII or UTF-8 already.
        std::cerr << "txrv-cli: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
