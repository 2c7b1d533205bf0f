#include "platform/native_path.h"

#include <algorithm>
#include <system_error>

#include "platform/letter_case.h"
#include "platform/windows1250.h"

namespace txrv {
namespace fs = std::filesystem;
namespace {

// Only called when the exact spelling is missing, so the common case costs one stat.
fs::path ResolveCase(const fs::path& path) {
    std::error_code ec;
    if (path.empty() || fs::symlink_status(path, ec).type() != fs::file_type::not_found) {
        return path;
    }
    fs::path parent = path.has_relative_path() ? path.parent_path() : fs::path();
    fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") return path;
    fs::path base = parent.empty() ? fs::path() : ResolveCase(parent);
    fs::path folder = base.empty() ? fs::path(".") : base;
    // Compared as the program holds names, so that Polish capitals match their small letters.
    const std::string wanted = ProgramName(name);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path candidate = it->path().filename();
        if (SameIgnoringCase(ProgramName(candidate), wanted)) return base / candidate;
    }
    return base / name;
}

}  // namespace

fs::path NativeSpelling(std::string_view name) {
    std::string utf8 = Windows1250ToUtf8(name);
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    return fs::path(utf8);
}

fs::path NativePath(std::string_view name) { return ResolveCase(NativeSpelling(name)); }

std::string ProgramName(const fs::path& native) { return Utf8ToWindows1250(native.string()); }

}  // namespace txrv
