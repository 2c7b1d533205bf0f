#pragma once

// Who holds a document: the office writes a lock file ".~lock.NAME#" next to a document it
// has open for editing, naming the user and the machine.

#include <filesystem>
#include <optional>
#include <string>

namespace txrv::office {

// The lock file of the document: ".~lock.NAME#" beside it.
std::filesystem::path LockFileOf(const std::filesystem::path& document);

// What the document's lock file is ("a FIFO", "a symbolic link", "a folder", ...) when it is
// there but not an ordinary file; nothing when it is one or there is none. The office reads
// and writes that file as it opens and saves the document, and would wait on a FIFO for ever.
std::optional<std::string> LockFileNotPlain(const std::filesystem::path& document);

// The holder named by the lock file of the document, as "NAME (USER@HOST)" or "USER@HOST",
// Windows-1250; nothing when there is no lock file or it names nobody. Reads at most a few
// kilobytes of a regular file, whatever lies there.
std::optional<std::string> LockFileOwner(const std::filesystem::path& document);

}  // namespace txrv::office
