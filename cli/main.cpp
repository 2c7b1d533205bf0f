#include <unistd.h>

#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/output_text.h"
#include "cli/read_progress_line.h"
#include "i18n/catalogue.h"
#include "i18n/tr.h"
#include "sheet/libreoffice/libreoffice_source.h"

int main(int argc, char** argv) {
    txrv::i18n::UseUserLanguage();
    CLI::App app{
        txrv::i18n::TrUtf8("txrv-cli: the ledger's totals and statements without a window")};
    app.require_subcommand(1);
    // CLI11's own words of --help, in the user's language too; subcommands take them over.
    app.option_defaults()->group(txrv::i18n::TrUtf8("Options"));
    app.set_help_flag("-h,--help", txrv::i18n::TrUtf8("Print this help message and exit"));
    for (const char* label : {txrv::i18n::TrMark("Usage"), txrv::i18n::TrMark("OPTIONS"),
                              txrv::i18n::TrMark("SUBCOMMAND"), txrv::i18n::TrMark("REQUIRED"),
                              txrv::i18n::TrMark("Needs"), txrv::i18n::TrMark("Excludes")}) {
        app.get_formatter()->label(label, txrv::i18n::TrUtf8(label));
    }
    txrv::cli::AddTotalsCommand(app);
    txrv::cli::AddFirmsCommand(app);
    txrv::cli::AddFillCommand(app);
    txrv::cli::AddRecordsCommand(app);
    txrv::cli::AddCheckCommand(app);
    txrv::cli::AddOverviewCommand(app);
    txrv::cli::AddWatchCommand(app);
    for (CLI::App* command : app.get_subcommands({})) {
        command->get_help_ptr()->group(txrv::i18n::TrUtf8("Options"));
    }
    // A long ledger read shows how far it got, on a terminal only: a log keeps no such
    // line. Not for records, whose own lines stream out while it reads.
    txrv::cli::ReadProgressLine progress(std::cerr);
    std::optional<txrv::ScopedReadObserver> watching;
    if (::isatty(STDERR_FILENO) == 1) watching.emplace(progress);
    app.get_subcommand("records")->preparse_callback([&](std::size_t) { watching.reset(); });
    // A run that has to wait for another says so at once, once.
    txrv::sheet::SetOfficeWaitHook([told = std::string()](const std::string& waitingFor) mutable {
        if (!waitingFor.empty() && waitingFor != told)
            std::cerr << "txrv-cli: " << txrv::cli::TerminalText(waitingFor) << '\n';
        told = waitingFor;
        return true;
    });
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    } catch (const txrv::sheet::SpreadsheetError& e) {
        // The office's reasons are texts of the program, in Windows-1250.
        progress.ClearLine();
        std::cerr << "txrv-cli: " << txrv::cli::TerminalText(e.what()) << '\n';
        return 1;
    } catch (const std::exception& e) {
        progress.ClearLine();
        // Messages inside are Windows-1250; each command converts its own output,
        // so what reaches here is an error text that is plain ASCII or UTF-8 already; it
        // may name a client's file, whose name must not drive the terminal.
        std::cerr << "txrv-cli: " << txrv::cli::TerminalUtf8(e.what()) << '\n';
        return 1;
    }
    return 0;
}
