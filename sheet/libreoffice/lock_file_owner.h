#pragma once

// Who holds a document: the office writes a lock file ".~lock.NAME#" next to a document it
// has open for editing, naming the user and the machine.

#include <filesystem>
#include <optional>
#include <string>

namespace txrv::sheet {

// The holder named by the lock file of the document, as "NAME (USER@HOST)" or "USER@HOST",
// Windows-1250; nothing when there is no lock file or it names nobody. Reads at most a few
// kilobytes of a regular file, whatever lies there.
std::optional<std::string> LockFileOwner(const std::filesystem::path& document);

}  // namespace txrv::sheet
