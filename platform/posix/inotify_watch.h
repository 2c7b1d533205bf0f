#pragma once

// The folder watch over inotify, with the call that adds a watch given, so that a test can
// make it fail as the system does when its limit is reached.

#include <cstdint>
#include <memory>

#include "platform/folder_watch.h"

namespace txrv {

// inotify_add_watch, or a stand-in with its contract (-1 and errno on failure).
using AddWatchCall = int (*)(int fd, const char* path, std::uint32_t mask);

// The watch of MakeFolderWatch, adding each folder through `addWatch`. When the system's
// limit of watched folders is reached, Add throws a runtime_error that says so: the limit,
// and how to raise it (Windows-1250).
std::unique_ptr<FolderWatch> MakeInotifyWatch(AddWatchCall addWatch);

}  // namespace txrv
