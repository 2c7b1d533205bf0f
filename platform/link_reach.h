#pragma once

#include <filesystem>
#include <stdexcept>

namespace txrv {

// A file or folder named inside the working directory that a symbolic link (or a chain
// of them) leads out of it. what() is a Windows-1250 message naming it.
class LinkOutOfWorkingDirectory : public std::runtime_error {
  public:
    explicit LinkOutOfWorkingDirectory(const std::filesystem::path& path);
};

// Throws LinkOutOfWorkingDirectory when the path (relative to the working directory, or
// absolute) names a place inside the working directory but resolves to one outside it.
// A path that names a place outside in so many words is the user's own choice and
// passes, and so does one that does not exist (nothing can be read through it).
void RefuseLinkOutOfWorkingDirectory(const std::filesystem::path& path);

// The same for the file opened at fd under that path: what is checked is where the
// open actually went, so a link swapped after a look at the path is caught too.
void RefuseLinkOutOfWorkingDirectory(int fd, const std::filesystem::path& path);

}  // namespace txrv
