#include "platform/folder_watch.h"

#include "platform/io_error.h"

namespace txrv {

// Not yet watched on this system.
std::unique_ptr<FolderWatch> MakeFolderWatch() { throw IoError(kIoSystemErrorBase + 50); }

}  // namespace txrv
