// libFuzzer target: the input is a firm's "Podmiot1.TXT". It is read through the
// firm's folder as the window reads it, and the name goes on into its file-name
// form; I/O errors (IoError) are expected, anything else is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "firms/entity_file.h"
#include "platform/io_error.h"

namespace {

// The working directory of the runs, in memory: it holds the firm folder "F".
const std::filesystem::path& WorkDir() {
    static const std::filesystem::path dir = [] {
        // tools/fuzz.sh names a folder it removes afterwards; else memory-backed /dev/shm.
        const char* given = std::getenv("TXRV_FUZZ_TMP");
        const std::filesystem::path shm = given != nullptr ? given : "/dev/shm";
        const std::filesystem::path base =
            std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        return base / ("txrv-fuzz-entity-" + std::to_string(::getpid()));
    }();
    return dir;
}

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void RemoveWorkDir() { std::filesystem::remove_all(WorkDir()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::filesystem::create_directories(WorkDir() / "F");
    std::filesystem::current_path(WorkDir());
    std::atexit(RemoveWorkDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(WorkDir() / "F" / "Podmiot1.TXT", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        const auto details = txrv::firms::ReadEntityFile("F");
        Check(details.has_value(), "an existing entity file was not opened");
        Check(details->nip.size() <= 20, "the tax number is longer than 20 characters");
        Check(details->name.find(',') == std::string::npos, "a comma is left in the name");
        const std::string form = txrv::firms::FileNameForm(details->name);
        Check(form.size() <= details->name.size(), "the file-name form grew");
        for (char c : form) {
            const bool kept = c == ' ' || c == '-' || (c >= 'A' && c <= 'Z') ||
                              (c >= 'a' && c <= 'z') ||
                              txrv::firms::kPolishLetters.find(c) != std::string_view::npos;
            Check(kept, "the file-name form keeps a character it should drop");
        }
    } catch (const txrv::IoError&) {
    }
    // The pieces on the raw bytes, with the bytes as their own letter codes too.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string converted = txrv::firms::ConvertPolishLetters(text, text);
    Check(converted.size() == size, "letter conversion changed the length");
    const std::string name = txrv::firms::CleanEntityName(text);
    Check(name.size() <= size, "the cleaned name grew");
    txrv::firms::FileNameForm(text);
    return 0;
}
