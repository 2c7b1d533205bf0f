#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace txrv::testing {

// How a program run by RunWithDeadline ended.
struct ChildResult {
    int exitCode = -1;      // the exit status; -1 when it did not exit normally
    int signal = 0;         // the signal that ended it, 0 when it exited
    bool timedOut = false;  // it ran past the deadline and was killed
    std::string out;
    std::string err;
};

// The program started in the background: Wait collects it, killing it at the deadline.
class Child {
  public:
    // Starts program with arguments in folder, its output captured into files there.
    Child(const std::filesystem::path& folder, const std::filesystem::path& program,
          const std::vector<std::string>& arguments);
    // Kills a child that was never waited for.
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // True while it runs.
    bool Running();
    // Its process id.
    int Pid() const { return pid_; }
    // Waits until it ends or the deadline passes (then kills it) and returns what it did.
    ChildResult Wait(std::chrono::seconds deadline);

  private:
    int pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
    std::filesystem::path out_;
    std::filesystem::path err_;
};

// Runs the program in folder and waits for it: a crash, a hang past the deadline and the
// exit status are all in the result.
ChildResult RunWithDeadline(const std::filesystem::path& folder,
                            const std::filesystem::path& program,
                            const std::vector<std::string>& arguments,
                            std::chrono::seconds deadline = std::chrono::seconds(60));

// Waits until the child holds the file open, then stops it (SIGSTOP); false when the child
// ends or the deadline passes first.
bool StopWhenOpen(const std::filesystem::path& file, Child& child,
                  std::chrono::seconds deadline);

// The whole content of a file ("" when it cannot be read).
std::string ReadBytes(const std::filesystem::path& file);

}  // namespace txrv::testing
