#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/command_suggestion.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/output_text.h"
#include "cli/read_progress_line.h"
#include "cli/read_stop.h"
#include "i18n/catalogue.h"
#include "i18n/tr.h"
#include "office/spreadsheet.h"
#include "office/system_source.h"
#include "platform/terminal.h"
#include "platform/version.h"

namespace {

// The command line's first word when it names no command, with the nearest command's name
// or the list of them (UTF-8); none when the command is known or not given.
std::optional<std::string> UnknownCommand(CLI::App& app, int argc, char** argv) {
    // Only --help and --version come before the command, so its name is the first word.
    std::string typed;
    for (int i = 1; i < argc && typed.empty(); ++i) {
        if (argv[i][0] != '-') typed = argv[i];
    }
    if (typed.empty()) return std::nullopt;
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands({})) {
        if (command->get_name() == typed) return std::nullopt;
        names.push_back(command->get_name());
    }
    const std::string shown = txrv::cli::TerminalUtf8(typed);
    if (const auto nearest = txrv::cli::NearestName(typed, names)) {
        return txrv::i18n::TrUtf8("unknown command \"{1}\"; did you mean \"{2}\"?", shown,
                                  *nearest);
    }
    std::string list;
    for (const std::string& name : names) list += " " + name;
    return txrv::i18n::TrUtf8(
        "unknown command \"{1}\"; the commands are:{2} (txrv-cli --help says what each does)",
        shown, list);
}

// CLI11's message of a mistyped command line. It quotes the user's words (a value, an
// option, an extra argument), which are escaped as in every other output so that they
// cannot drive the terminal.
std::string ParserMessage(const CLI::App* app, const CLI::Error& e) {
    const std::string what = e.what();
    std::string said = CLI::FailureMessage::simple(app, e);
    // The rest, after what(), is CLI11's own advice; without it, what() alone.
    if (said.compare(0, what.size(), what) != 0) return txrv::cli::TerminalUtf8(what) + '\n';
    return said.replace(0, what.size(), txrv::cli::TerminalUtf8(what));
}

// CLI11's own words of --help in the user's language, the version flag, and its messages
// escaped.
void UseOwnWords(CLI::App& app) {
    app.require_subcommand(1);
    app.failure_message(ParserMessage);
    // Subcommands take these over.
    app.option_defaults()->group(txrv::i18n::TrUtf8("Options"));
    app.set_help_flag("-h,--help", txrv::i18n::TrUtf8("Print this help message and exit"));
    for (const char* label : {txrv::i18n::TrMark("Usage"), txrv::i18n::TrMark("OPTIONS"),
                              txrv::i18n::TrMark("SUBCOMMAND"), txrv::i18n::TrMark("REQUIRED"),
                              txrv::i18n::TrMark("Needs"), txrv::i18n::TrMark("Excludes")}) {
        app.get_formatter()->label(label, txrv::i18n::TrUtf8(label));
    }
    app.set_version_flag("--version", std::string("txrv-cli ") + txrv::kProgramVersion,
                         txrv::i18n::TrUtf8("Print the version and exit"));
}

// Every command, each with the exit statuses in its help.
void AddCommands(CLI::App& app) {
    txrv::cli::AddTotalsCommand(app);
    txrv::cli::AddFirmsCommand(app);
    txrv::cli::AddFillCommand(app);
    txrv::cli::AddRecordsCommand(app);
    txrv::cli::AddCheckCommand(app);
    txrv::cli::AddOverviewCommand(app);
    txrv::cli::AddWatchCommand(app);
    app.footer(txrv::i18n::TrUtf8(txrv::cli::kExitStatusHelp));
    for (CLI::App* command : app.get_subcommands({})) {
        command->group(txrv::i18n::TrUtf8("Commands"));
        command->get_help_ptr()->group(txrv::i18n::TrUtf8("Options"));
        command->footer(txrv::i18n::TrUtf8(txrv::cli::kExitStatusHelp));
        command->add_flag("--utf8")->description(
            txrv::i18n::TrUtf8("Write UTF-8 into a file or a pipe, not the console's code page"));
    }
    // Before the command runs: JSON, which other programs read, is UTF-8 always; the rest
    // only when asked.
    app.parse_complete_callback([&app] {
        for (CLI::App* command : app.get_subcommands()) {
            const CLI::Option* json = command->get_option_no_throw("--json");
            const bool utf8 = command->get_option("--utf8")->count() > 0;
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
    UseOwnWords(app);
    AddCommands(app);
    if (const auto unknown = UnknownCommand(app, argc, argv)) {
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
