/*
 * Asks the system about the terminal behind each output stream and turns SIGINT and SIGTERM into a
 * flag that StopRequested reads. Texts and arguments pass through unchanged.
 */
#include "platform/terminal.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>

namespace txrv {
namespace {

// Set inside a signal handler, which may interrupt the program anywhere, so the handler does
// nothing but this one store. Nothing sets it back to false.
std::atomic<bool> gStop{false};

void AskToStop(int) { gStop = true; }

}  // namespace

bool IsTerminal(Stream stream) {
    return ::isatty(stream == Stream::kOutput ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

std::optional<std::size_t> TerminalWidth(Stream stream) {
    winsize size{};
    const int descriptor = stream == Stream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
    // A terminal whose size was never set reports 0 columns with no error.
    if (::ioctl(descriptor, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
    return size.ws_col;
}

void UseSystemTextOutput() {}

void WriteUtf8IntoFiles(Stream) {}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void CatchStopRequests() {
    struct sigaction action {};
    action.sa_handler = AskToStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: the wait ends with the signal
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopRequested() { return gStop; }

}  // namespace txrv
