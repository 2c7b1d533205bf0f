#include "cli/parser_words.h"

#include <memory>
#include <vector>

#include "cli/command_suggestion.h"
#include "cli/exit_status.h"
#include "cli/help_formatter.h"
#include "cli/output_text.h"
#include "i18n/tr.h"
#include "office/office_timeout.h"
#include "platform/version.h"

namespace txrv::cli {
namespace {

// The names of the app's commands, in their order.
std::vector<std::string> CommandNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands({})) names.push_back(command->get_name());
    return names;
}

// " totals firms ..." for the messages that list the commands.
std::string CommandList(const CLI::App& app) {
    std::string list;
    for (const std::string& name : CommandNames(app)) list += " " + name;
    return list;
}

// The text before `separator` in CLI11's message, or none when it has no such separator.
std::optional<std::string> Before(const std::string& message, const std::string& separator) {
    const std::size_t at = message.find(separator);
    if (at == std::string::npos || at == 0) return std::nullopt;
    return message.substr(0, at);
}

// The text after the first `separator` in CLI11's message.
std::string After(const std::string& message, const std::string& separator) {
    return message.substr(message.find(separator) + separator.size());
}

// The words CLI11 did not expect, in the order they were typed: the program's own, else the
// command's (CLI11 refuses the first it finds in that order).
std::string Unexpected(const CLI::App& app, const std::string& message) {
    std::vector<std::string> extras = app.remaining();
    for (const CLI::App* command : app.get_subcommands({})) {
        if (extras.empty() && command->parsed()) extras = command->remaining();
    }
    if (extras.empty()) return message;
    std::string words;
    for (const std::string& extra : extras) words += (words.empty() ? "" : " ") + extra;
    return extras.size() == 1
               ? i18n::TrUtf8("The following argument was not expected: {1}", words)
               : i18n::TrUtf8("The following arguments were not expected: {1}", words);
}

// Whether the error is of CLI11's kind E. Told by its type: get_name() of some kinds is the
// command's name.
template <class E>
bool Is(const CLI::Error& error) {
    return dynamic_cast<const E*>(&error) != nullptr;
}

// CLI11's message in our words, told by the error's kind; the message itself where it is
// ours already (a validator's, a command's own) or of a form not known here.
std::string OwnWords(const CLI::App& app, const CLI::Error& error) {
    const std::string message = error.what();
    if (Is<CLI::ExtrasError>(error)) return Unexpected(app, message);
    if (Is<CLI::RequiredError>(error)) {
        if (message == "A subcommand is required") {
            return i18n::TrUtf8("A subcommand is required; the commands are:{1}", CommandList(app));
        }
        if (const auto name = Before(message, " is required")) {
            return i18n::TrUtf8("{1} is required", *name);
        }
    }
    if (Is<CLI::ArgumentMismatch>(error)) {
        if (const auto name = Before(message, ": "))
            return i18n::TrUtf8("{1} needs a value", *name);
    }
    if (Is<CLI::ConversionError>(error)) {
        const std::string prefix = "Could not convert: ";
        if (message.starts_with(prefix)) {
            if (const auto name = Before(message.substr(prefix.size()), " = ")) {
                return i18n::TrUtf8("{1}: the value cannot be read", *name);
            }
        }
        if (const auto name = Before(message, ": ")) {
            return i18n::TrUtf8("{1} is a switch: it takes no value", *name);
        }
    }
    if (Is<CLI::ExcludesError>(error)) {
        if (const auto name = Before(message, " excludes ")) {
            return i18n::TrUtf8("{1} cannot go with {2}", *name, After(message, " excludes "));
        }
    }
    if (Is<CLI::RequiresError>(error)) {
        if (const auto name = Before(message, " requires ")) {
            return i18n::TrUtf8("{1} needs {2} as well", *name, After(message, " requires "));
        }
    }
    return message;
}

}  // namespace

void UseOwnWords(CLI::App& app) {
    app.formatter(std::make_shared<HelpFormatter>());
    app.require_subcommand(1);
    app.failure_message(ParserMessage);
    // Subcommands take these over.
    app.option_defaults()->group(i18n::TrUtf8("Options"));
    app.set_help_flag("-h,--help", i18n::TrUtf8("Print this help message and exit"));
    app.set_version_flag("--version", std::string("txrv-cli ") + kProgramVersion,
                         i18n::TrUtf8("Print the version and exit"));
}

std::string ProgramFooter() {
    return i18n::TrUtf8(kExitStatusHelp) + "\n\n" +
           i18n::TrUtf8("Environment (man txrv-cli tells the rest):") + "\n  " +
           office::OfficeTimeoutHelp() + "\n  " + office::OfficeIdleHelp();
}

std::string ParserMessage(const CLI::App* app, const CLI::Error& error) {
    // The user's words are quoted: escaped as in every other output, they cannot drive the
    // terminal.
    std::string said = TerminalUtf8(OwnWords(*app, error)) + '\n';
    if (const CLI::Option* help = app->get_help_ptr()) {
        said += i18n::TrUtf8("Run with {1} for more information.", help->get_name()) + '\n';
    }
    return said;
}

std::optional<std::string> UnknownCommand(const CLI::App& app, int argc, char** argv) {
    // Only --help and --version come before the command, so its name is the first word.
    std::string typed;
    for (int i = 1; i < argc && typed.empty(); ++i) {
        if (argv[i][0] != '-') typed = argv[i];
    }
    if (typed.empty()) return std::nullopt;
    const std::vector<std::string> names = CommandNames(app);
    for (const std::string& name : names) {
        if (name == typed) return std::nullopt;
    }
    const std::string shown = TerminalUtf8(typed);
    if (const auto nearest = NearestName(typed, names)) {
        return i18n::TrUtf8("unknown command \"{1}\"; did you mean \"{2}\"?", shown, *nearest);
    }
    return i18n::TrUtf8(
        "unknown command \"{1}\"; the commands are:{2} (txrv-cli --help says what each does)",
        shown, CommandList(app));
}

CLI::RequiredError FirmOrAllMissing() {
    return CLI::RequiredError(i18n::TrUtf8("--firm or --all is required"),
                              CLI::ExitCodes::RequiredError);
}

}  // namespace txrv::cli
