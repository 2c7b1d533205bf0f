#include "platform/native_path.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "platform/native_name.h"
#include "text/letter_case.h"

namespace txrv {
namespace fs = std::filesystem;

// Only called for a missing spelling, so the common case costs one stat.
fs::path ResolveCase(const fs::path& path) {
    std::error_code ec;
    if (path.empty() || fs::symlink_status(path, ec).type() != fs::file_type::not_found) {
        return path;
    }
    const fs::path parent = path.has_relative_path() ? path.parent_path() : fs::path();
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") return path;
    const fs::path base = parent.empty() ? fs::path() : ResolveCase(parent);
    const std::optional<std::string> wanted = WholeProgramName(name);
    if (!wanted) return base / name;
    std::optional<fs::path> found;
    for (fs::directory_iterator it(base.empty() ? fs::path(".") : base, ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::path candidate = it->path().filename();
        // Compared as the program holds names, so that Polish capitals match their small letters.
        const std::optional<std::string> text = WholeProgramName(candidate);
        if (!text || !SameIgnoringCase(*text, *wanted)) continue;
        if (found) return base / name;  // two entries match: neither is the one meant
        found = candidate;
    }
    return base / found.value_or(name);
}

bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\*?\0", 5)) == std::string_view::npos;
}

fs::path NativePath(std::string_view name) { return ResolveCase(NativeSpelling(name)); }

fs::path PathFromUtf8(std::string_view utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string PathUtf8(const fs::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

}  // namespace txrv
