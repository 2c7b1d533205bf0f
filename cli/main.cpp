#include <exception>
#include <iostream>

#include "cli/commands.h"
#include "cli/output_text.h"

int main(int argc, char** argv) {
    CLI::App app{"txrv-cli: the ledger's totals and statements without a window"};
    app.require_subcommand(1);
    txrv::cli::AddTotalsCommand(app);
    txrv::cli::AddFirmsCommand(app);
    txrv::cli::AddFillCommand(app);
    txrv::cli::AddRecordsCommand(app);
    txrv::cli::AddCheckCommand(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    } catch (const std::exception& e) {
        // Messages inside are Windows-1250; each command converts its own output,
        // so what reaches here is an error text that is plain ASCII or UTF-8 already; it
        // may name a client's file, whose name must not drive the terminal.
        std::cerr << "txrv-cli: " << txrv::cli::TerminalUtf8(e.what()) << '\n';
        return 1;
    }
    return 0;
}
