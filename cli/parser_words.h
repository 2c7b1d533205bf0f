#pragma once

// txrv-cli's command line in the user's words: CLI11's help and its messages of a mistyped
// command line, through the catalogue.

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

namespace txrv::cli {

// Gives the app (before its commands are added) our help layout and labels, the help and
// version flags, one command required, and ParserMessage for what CLI11 refuses.
void UseOwnWords(CLI::App& app);

// The footer of the program's --help: the exit statuses and the environment it reads.
std::string ProgramFooter();

// What a mistyped command line says (UTF-8, escaped for the terminal, ending with a line
// end): CLI11's error, by its kind, in the user's language, then where help is.
std::string ParserMessage(const CLI::App* app, const CLI::Error& error);

// The command line's first word when it names no command, with the nearest command's name
// or the list of them (UTF-8); none when the command is known or not given.
std::optional<std::string> UnknownCommand(const CLI::App& app, int argc, char** argv);

// The error of a command that needs a firm or every firm and got neither.
CLI::RequiredError FirmOrAllMissing();

}  // namespace txrv::cli
