/*
 * Gives a fuzz target its own working folder, against which relative input names resolve once
 * EnterWorkDir has run, and ends the process when a check fails.
 */
#include "tools/fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace txrv::fuzz {
namespace {

// Global because an atexit handler takes no arguments.
std::filesystem::path workDir;

void RemoveWorkDir() { std::filesystem::remove_all(workDir); }

}  // namespace

const std::filesystem::path& EnterWorkDir(const char* target) {
    // tools/fuzz.sh names a folder it removes afterwards.
    const char* given = std::getenv("TXRV_FUZZ_TMP");
    const std::filesystem::path shm = given != nullptr ? given : "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    // The process id keeps parallel runs of one target apart.
    workDir = base / ("txrv-fuzz-" + std::string(target) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(workDir);
    std::filesystem::current_path(workDir);
    std::atexit(RemoveWorkDir);
    return workDir;
}

void WriteInput(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out.flush()) Check(false, "the input could not be written");
}

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    // abort skips the atexit handlers, so after a finding RemoveWorkDir does not run and the
    // folder stays.
    std::abort();
}

}  // namespace txrv::fuzz
