#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace txrv {

// Turns a file name as the program holds it (Windows-1250 bytes, "\" as the
// separator, relative to the working directory) into a path on disk: UTF-8,
// "/" as the separator; a name that begins with "\" starts at the root.
// Missing parts are found as ResolveCase finds them.
std::filesystem::path NativePath(std::string_view name);

// True when the name (as the program holds it) names an entry of the working directory and
// nothing else: not empty, not "." or "..", no folder separator ("/" or "\\"), no wildcard
// ("*", "?") and no NUL, which the file layer would take for a path, a pattern or an end.
bool IsPlainFileName(std::string_view name);

// The same conversion without the look-up on disk.
std::filesystem::path NativeSpelling(std::string_view name);

// A path on disk with each part that does not exist in that exact spelling
// replaced by the one entry of its folder that equals it with letter case
// ignored (as Windows-1250 texts). Only names Windows-1250 holds whole take
// part, and a part that two entries match stays as it is, so one entry is
// never taken for another.
std::filesystem::path ResolveCase(const std::filesystem::path& path);

// A path given as UTF-8 text (the command line, the folder watch's names) as a path on disk,
// and a path on disk as such text: the bytes themselves on Linux; on Windows, where a plain
// string would be widened byte by byte, through the wide characters.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string PathUtf8(const std::filesystem::path& path);

// A name read from disk (UTF-8) as the program holds it (Windows-1250); characters
// the code page lacks become '?', so this is for showing and comparing only.
std::string ProgramName(const std::filesystem::path& native);

}  // namespace txrv
