#pragma once

#include <filesystem>
#include <stdexcept>

#include "platform/ordinary_file.h"

namespace txrv {

// A file named in a folder that a symbolic link (or a chain of them) leads out of that
// folder's real place. what() is a Windows-1250 message naming both.
class LinkOutOfFolder : public std::runtime_error {
  public:
    LinkOutOfFolder(const std::filesystem::path& path, const std::filesystem::path& folder);
};

// Throws LinkOutOfFolder when the path resolves to a place outside the real place of the
// folder it is named in (its parent; the working directory for a bare name). The folder
// itself may be a link to anywhere: the user made it; what it holds may not lead out of
// it. A path that does not exist passes (nothing can be read through it), and so does a
// device name (no link; the caller tells what it is). For what another program (the
// office) opens by name: checked right before it does.
void RefuseLinkOutOfFolder(const std::filesystem::path& path);

// Opens the ordinary file at path for reading as OpenOrdinaryFileForReading does, and then
// refuses it as RefuseLinkOutOfFolder does, by where the open actually went: a link swapped
// after a look at the path is caught too. Gives -1 and the I/O error code in `error` when it
// cannot open it; throws LinkOutOfFolder (the file closed again).
int OpenOrdinaryFileInFolder(const std::filesystem::path& path, int& error,
                             Links links = Links::kFollow);

}  // namespace txrv
