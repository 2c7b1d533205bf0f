#pragma once

// What the fuzz targets share: a working directory in memory for the targets that read a
// file, and the check that stops a run on a broken invariant.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace txrv::fuzz {

// Makes a new folder of the target's own (in tools/fuzz.sh's TXRV_FUZZ_TMP, else in
// memory-backed /dev/shm) the working directory, removed when the target ends; gives its path.
const std::filesystem::path& EnterWorkDir(const char* target);

// Writes the input as the whole file.
void WriteInput(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size);

// Stops the run as a finding when the condition does not hold.
void Check(bool condition, const char* what);

}  // namespace txrv::fuzz
