#include "platform/terminal.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace txrv {
namespace {

std::atomic<bool> gStop{false};

void AskToStop(int) { gStop = true; }

}  // namespace

bool IsTerminal(Stream stream) {
    return ::isatty(stream == Stream::kOutput ? STDOUT_FILENO : STDERR_FILENO) == 1;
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
