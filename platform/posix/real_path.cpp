/*
 * Resolves a path through realpath, and an open file through its link in /proc/self/fd, which
 * follows the file even after a rename.
 */
#include "platform/real_path.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace txrv {
namespace fs = std::filesystem;

std::optional<fs::path> RealPath(const fs::path& path) {
    // Given a null buffer, realpath allocates the result with malloc, hence free as the deleter.
    const std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
    if (!real) return std::nullopt;
    return fs::path(real.get());
}

std::optional<fs::path> RealPathOfOpenFile(int fd, const fs::path& path) {
    // The kernel's name of the open file; without /proc, the path's own resolution.
    std::string opened(PATH_MAX, '\0');
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(link.c_str(), opened.data(), opened.size());
    // readlink cuts without an error, so a result that fills the buffer may be incomplete and is
    // not used.
    if (length > 0 && static_cast<size_t>(length) < opened.size()) {
        opened.resize(static_cast<size_t>(length));
        return fs::path(opened);
    }
    return RealPath(path);
}

}  // namespace txrv
