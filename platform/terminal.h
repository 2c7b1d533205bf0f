#pragma once

// The program's console: what the command-line program needs of the system to talk to it.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace txrv {

enum class Stream { kOutput, kError };

// True when the stream goes to a terminal (a console on Windows), not a file or a pipe.
bool IsTerminal(Stream stream);

// How many columns wide the terminal the stream goes to is; none when it goes to no
// terminal (or the terminal does not say).
std::optional<std::size_t> TerminalWidth(Stream stream);

// Makes std::cout and std::cerr write the program's UTF-8 texts as the system shows them:
// unchanged on Linux; on Windows as wide characters into a console (whatever its code
// page), and into a file or a pipe in the console's output code page, which more, type and
// findstr read. Called once at the start.
void UseSystemTextOutput();

// From now on the stream writes into a file or a pipe the UTF-8 texts unchanged: for JSON,
// which is UTF-8 by its own rules, and when the user asks for UTF-8. A console still gets
// wide characters; nothing changes on Linux.
void WriteUtf8IntoFiles(Stream stream);

// The program's arguments as UTF-8: on Windows taken from the wide command line, as the
// narrow one holds only the letters of one code page.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// From now on Ctrl-C (and a plain kill, or closing the console) only asks the program to
// stop: StopRequested() says so. A wait on the folder watch ends early where it can; the one
// who reads a ledger checks it at every block.
void CatchStopRequests();
bool StopRequested();

}  // namespace txrv
