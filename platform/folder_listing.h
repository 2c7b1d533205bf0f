#pragma once

// The entries of a folder as the system lists them: the part of the directory search that
// differs between systems.

#include <filesystem>
#include <functional>
#include <string_view>

#include "platform/directory_search.h"

namespace txrv {

// Hands every entry of the folder whose name (Windows-1250) is `wanted` to `take`, with its
// attributes, in the order the folder lists them; nothing when the folder cannot be listed. A name
// that begins with "." is hidden, as on Linux.
void ListFolder(const std::filesystem::path& folder,
                const std::function<bool(std::string_view)>& wanted,
                const std::function<void(DirectoryEntry)>& take);

}  // namespace txrv
