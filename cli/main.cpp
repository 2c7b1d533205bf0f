#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/office_pool.h"
#include "cli/output_text.h"
#include "cli/parser_words.h"
#include "cli/read_progress_line.h"
#include "cli/read_stop.h"
#include "i18n/catalogue.h"
#include "i18n/tr.h"
#include "office/spreadsheet.h"
#include "office/system_source.h"
#include "platform/terminal.h"
#include "platform/version.h"

namespace {

// Every command, each with the exit statuses in its help.
void AddCommands(CLI::App& app) {
    txrv::cli::AddTotalsCommand(app);
    txrv::cli::AddFirmsCommand(app);
    txrv::cli::AddFillCommand(app);
    txrv::cli::AddRecordsCommand(app);
    txrv::cli::AddCheckCommand(app);
    txrv::cli::AddOverviewCommand(app);
    txrv::cli::AddWatchCommand(app);
    app.footer(txrv::cli::ProgramFooter());
    for (CLI::App* command : app.get_subcommands({})) {
        command->group(txrv::i18n::TrUtf8("Commands"));
        command->get_help_ptr()->group(txrv::i18n::TrUtf8("Options"));
        command->footer(txrv::i18n::TrUtf8(txrv::cli::kExitStatusHelp));
#ifdef _WIN32
        // Only Windows writes files and pipes in another code page; elsewhere they are UTF-8.
        command->add_flag("--utf8")->description(
            txrv::i18n::TrUtf8("Write UTF-8 into a file or a pipe, not the console's code page"));
#endif
    }
    // Before the command runs: JSON, which other programs read, is UTF-8 always; the rest
    // only when asked.
    app.parse_complete_callback([&app] {
        for (CLI::App* command : app.get_subcommands()) {
            const CLI::Option* json = command->get_option_no_throw("--json");
            const CLI::Option* utf8Option = command->get_option_no_throw("--utf8");
            const bool utf8 = utf8Option != nullptr && utf8Option->count() > 0;
            if (utf8 || (json != nullptr && json->count() > 0))
                txrv::WriteUtf8IntoFiles(txrv::Stream::kOutput);
            if (utf8) txrv::WriteUtf8IntoFiles(txrv::Stream::kError);
        }
    });
}

// A run that has to wait for another office user says so at once, once.
void SayOfficeWaits() {
    txrv::office::SetOfficeWaitHook([told = std::string()](const std::string& waitingFor) mutable {
        if (!waitingFor.empty() && waitingFor != told)
            std::cerr << "txrv-cli: " << txrv::cli::TerminalText(waitingFor) << '\n';
        told = waitingFor;
        return true;
    });
}

// Parses the command line and runs its command; what it ends with, said on stderr and
// mapped to the exit status.
int RunCommand(CLI::App& app, int argc, char** argv, txrv::cli::ReadProgressLine& progress) {
    using txrv::cli::kExitError;
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end with 0; every other word of CLI11's is a usage error.
        return app.exit(e) == 0 ? txrv::cli::kExitDone : kExitError;
    } catch (const txrv::cli::StatementsNotDone& e) {
        progress.ClearLine();
        if (*e.what() != '\0') {
            std::cerr << "txrv-cli: " << txrv::cli::TerminalUtf8(e.what()) << '\n';
        }
        return txrv::cli::kExitStatementsNotDone;
    } catch (const txrv::office::SpreadsheetError& e) {
        // The office's reasons are texts of the program, in Windows-1250.
        progress.ClearLine();
        std::cerr << "txrv-cli: " << txrv::cli::TerminalText(e.what()) << '\n';
        return kExitError;
    } catch (const std::exception& e) {
        progress.ClearLine();
        // Messages inside are Windows-1250; each command converts its own output,
        // so what reaches here is an error text that is plain ASCII or UTF-8 already; it
        // may name a client's file, whose name must not drive the terminal.
        std::cerr << "txrv-cli: " << txrv::cli::TerminalUtf8(e.what()) << '\n';
        return kExitError;
    }
    return txrv::cli::kExitDone;
}

}  // namespace

int main(int argc, char** narrowArgv) {
    txrv::UseSystemTextOutput();
    std::vector<std::string> arguments = txrv::ProgramArguments(argc, narrowArgv);
    std::vector<char*> argumentPointers;
    for (std::string& argument : arguments) argumentPointers.push_back(argument.data());
    argc = static_cast<int>(argumentPointers.size());
    char** argv = argumentPointers.data();
    txrv::i18n::UseUserLanguage();
    CLI::App app{
        txrv::i18n::TrUtf8("txrv-cli: the ledger's totals and statements without a window")};
    txrv::cli::UseOwnWords(app);
    AddCommands(app);
    if (const auto unknown = txrv::cli::UnknownCommand(app, argc, argv)) {
        std::cerr << "txrv-cli: " << *unknown << '\n';
        return txrv::cli::kExitError;
    }
    // A long ledger read shows how far it got, on a terminal only: a log keeps no such
    // line. Not for records, whose own lines stream out while it reads. A stop asked for
    // (Ctrl-C under watch) ends the read at its next block, terminal or not.
    txrv::cli::ReadProgressLine progress(std::cerr);
    txrv::cli::ReadStop stop(txrv::StopRequested,
                             txrv::IsTerminal(txrv::Stream::kError) ? &progress : nullptr);
    std::optional<txrv::ScopedReadObserver> watching(std::in_place, stop);
    app.get_subcommand("records")->preparse_callback([&](std::size_t) { watching.reset(); });
    SayOfficeWaits();
    return RunCommand(app, argc, argv, progress);
}
