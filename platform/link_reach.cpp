#include "platform/link_reach.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "i18n/tr.h"
#include "platform/native_path.h"

namespace txrv {
namespace fs = std::filesystem;
namespace {

// True when the place lies in the folder or is the folder itself; both absolute and normal.
bool Within(const fs::path& place, const fs::path& folder) {
    auto p = place.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue;  // the trailing separator of a normal folder path
        if (p == place.end() || *p != *f) return false;
    }
    return true;
}

// The working directory without links (the system's own spelling of it); nullopt when
// the system cannot tell it, so that nothing is checked against a guess.
std::optional<fs::path> RealWorkingDirectory() {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    if (ec) return std::nullopt;
    return cwd;
}

// Whether a path that reads inside the working directory has to be checked, and against what.
std::optional<fs::path> WorkingDirectoryToHold(const fs::path& path) {
    const std::optional<fs::path> cwd = RealWorkingDirectory();
    if (!cwd) return std::nullopt;
    const fs::path named = (path.is_absolute() ? path : *cwd / path).lexically_normal();
    if (!Within(named, *cwd)) return std::nullopt;
    return cwd;
}

std::optional<fs::path> RealPath(const fs::path& path) {
    const std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
    if (!real) return std::nullopt;
    return fs::path(real.get());
}

}  // namespace

LinkOutOfWorkingDirectory::LinkOutOfWorkingDirectory(const fs::path& path)
    : std::runtime_error(i18n::Tr("{1} to dowiązanie (skrót) prowadzące poza katalog roboczy; "
                                  "nie czytam go. Skopiuj tu sam plik lub folder zamiast "
                                  "dowiązania",
                                  ProgramName(path))) {}

void RefuseLinkOutOfWorkingDirectory(const fs::path& path) {
    const std::optional<fs::path> cwd = WorkingDirectoryToHold(path);
    if (!cwd) return;
    const std::optional<fs::path> real = RealPath(path);
    if (real && !Within(*real, *cwd)) throw LinkOutOfWorkingDirectory(path);
}

void RefuseLinkOutOfWorkingDirectory(int fd, const fs::path& path) {
    const std::optional<fs::path> cwd = WorkingDirectoryToHold(path);
    if (!cwd) return;
    // The kernel's name of the open file; without /proc, the path's own resolution.
    std::string opened(PATH_MAX, '\0');
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(link.c_str(), opened.data(), opened.size());
    std::optional<fs::path> real;
    if (length > 0 && static_cast<size_t>(length) < opened.size()) {
        opened.resize(static_cast<size_t>(length));
        real = fs::path(opened);
    } else {
        real = RealPath(path);
    }
    if (real && !Within(*real, *cwd)) throw LinkOutOfWorkingDirectory(path);
}

}  // namespace txrv
