/*
 * Starts a program with fork and execv, captures its output in two files and polls until it ends
 * or a deadline passes. The constructor launches it, Running reaps it without blocking, and Wait
 * turns the stored status into a result. Once ended_ is set the process has been reaped, so pid_
 * must no longer be signalled.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace txrv::testing {

namespace fs = std::filesystem;

// The output file names are fixed, so children alive at the same time need separate folders.
Child::Child(const fs::path& folder, const fs::path& program,
             const std::vector<std::string>& arguments)
    : out_(folder / "child.out"), err_(folder / "child.err") {
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // These point into the strings of argv, which must stay unchanged until execv.
    std::vector<char*> pointers;
    for (auto& argument : argv) pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Opened before chdir, so a relative folder still resolves; a relative program is looked
        // up afterwards, inside folder. Exit code 126 means this setup failed, 127 that execv did.
        const int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || chdir(folder.c_str()) != 0) _exit(126);
        dup2(out, 1);
        dup2(err, 2);
        execv(pointers[0], pointers.data());
        _exit(127);
    }
}

Child::~Child() {
    if (!ended_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
    }
}

bool Child::Running() {
    if (ended_) return false;
    // A stopped child gives 0 here and so still counts as running.
    if (waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    return !ended_;
}

ChildResult Child::Wait(std::chrono::seconds deadline) {
    ChildResult result;
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (Running()) {
        if (std::chrono::steady_clock::now() >= until) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
            ended_ = true;
            result.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status_)) result.exitCode = WEXITSTATUS(status_);
    if (WIFSIGNALED(status_)) result.signal = WTERMSIG(status_);
    // A child killed at the deadline shows timedOut with signal 0, not 9, and exitCode -1.
    if (result.timedOut) result.signal = 0;
    result.out = ReadBytes(out_);
    result.err = ReadBytes(err_);
    std::error_code ignored;
    fs::remove(out_, ignored);
    fs::remove(err_, ignored);
    return result;
}

ChildResult RunWithDeadline(const fs::path& folder, const fs::path& program,
                            const std::vector<std::string>& arguments,
                            std::chrono::seconds deadline) {
    Child child(folder, program, arguments);
    return child.Wait(deadline);
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool StopWhenOpen(const fs::path& file, Child& child, std::chrono::seconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    const fs::path fds = "/proc/" + std::to_string(child.Pid()) + "/fd";
    while (std::chrono::steady_clock::now() < until && child.Running()) {
        std::error_code ec;
        for (fs::directory_iterator it(fds, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code gone;
            // These links hold absolute, resolved paths, so file must be spelled that way to
            // match. A descriptor closed meanwhile yields an empty path.
            if (fs::read_symlink(it->path(), gone) == file) {
                return kill(child.Pid(), SIGSTOP) == 0;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace txrv::testing
