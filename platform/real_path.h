#pragma once

// Where a path really leads, links followed: the system's part of link_reach.

#include <filesystem>
#include <optional>

namespace txrv {

// The path with every link followed; nullopt when it cannot be resolved.
std::optional<std::filesystem::path> RealPath(const std::filesystem::path& path);

// Where the file open at fd lies; the path's own resolution when the system cannot tell.
std::optional<std::filesystem::path> RealPathOfOpenFile(int fd, const std::filesystem::path& path);

}  // namespace txrv
