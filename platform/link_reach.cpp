#include "platform/link_reach.h"

#include <optional>

#include "i18n/tr.h"
#include "platform/native_path.h"
#include "platform/real_path.h"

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

// Whether a path that reads inside the working directory has to be checked, and against what.
std::optional<fs::path> WorkingDirectoryToHold(const fs::path& path) {
    const std::optional<fs::path> cwd = RealWorkingDirectory();
    if (!cwd) return std::nullopt;
    const fs::path named = (path.is_absolute() ? path : *cwd / path).lexically_normal();
    if (!Within(named, *cwd)) return std::nullopt;
    return cwd;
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
    const std::optional<fs::path> real = RealPathOfOpenFile(fd, path);
    if (real && !Within(*real, *cwd)) throw LinkOutOfWorkingDirectory(path);
}

}  // namespace txrv
