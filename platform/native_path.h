#pragma once

#include <filesystem>
#include <string_view>

namespace txrv {

// Turns a file name as the program holds it (Windows-1250 bytes, "\" as the
// separator, relative to the working directory) into a path on disk: UTF-8,
// "/" as the separator; a name that begins with "\" starts at the root.
// When no entry of that exact spelling exists, each missing part falls back to
// the one entry of its folder that matches it without regard to letter case.
std::filesystem::path NativePath(std::string_view name);

// The same conversion without the look-up on disk.
std::filesystem::path NativeSpelling(std::string_view name);

// A name read from disk (UTF-8) as the program holds it (Windows-1250).
std::string ProgramName(const std::filesystem::path& native);

}  // namespace txrv
