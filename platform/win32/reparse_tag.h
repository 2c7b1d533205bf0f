#pragma once

// Which reparse points are links. A symbolic link or a junction leads to another place and is
// looked at as a link; every other reparse point (the placeholder of a file a cloud folder
// keeps in sync, a deduplicated file) is the file itself, read and written as one.

#include <windows.h>

#include <filesystem>

namespace txrv {

// True when a reparse point of this tag is a link.
bool IsLinkTag(DWORD tag);

// True when the handle, opened with FILE_FLAG_OPEN_REPARSE_POINT, is a link itself.
bool IsLink(HANDLE handle);

// True when the name on disk is a link itself (not followed); false when nothing has it,
// true when it cannot be looked at.
bool IsLink(const std::filesystem::path& path);

}  // namespace txrv
