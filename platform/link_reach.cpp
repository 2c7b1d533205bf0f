#include "platform/link_reach.h"

#include <optional>

#include "i18n/tr.h"
#include "platform/file_entry.h"
#include "platform/native_path.h"
#include "platform/real_path.h"

namespace txrv {
namespace fs = std::filesystem;
namespace {

// True when the place lies in the folder or is the folder itself; both absolute and normal.
bool Within(const fs::path& place, const fs::path& folder) {
    auto p = place.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue;  // the trailing separator of a normal folder path
        if (p == place.end() || *p != *f) return false;
    }
    return true;
}

// The folder the path is named in, as a path the system resolves.
fs::path FolderOf(const fs::path& path) {
    const fs::path folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// Throws when the place the path resolved to lies outside its folder's real place. Nothing is
// checked against a guess: a place or folder the system cannot tell passes.
void Hold(const std::optional<fs::path>& real, const fs::path& path) {
    if (!real) return;
    const fs::path folder = FolderOf(path);
    const std::optional<fs::path> realFolder = RealPath(folder);
    if (realFolder && !Within(*real, *realFolder)) throw LinkOutOfFolder(path, folder);
}

}  // namespace

LinkOutOfFolder::LinkOutOfFolder(const fs::path& path, const fs::path& folder)
    : std::runtime_error(
          folder == "."
              ? i18n::Tr("{1} to dowiązanie (skrót) prowadzące poza katalog roboczy; nie "
                         "czytam go. Przenieś tu sam plik albo usuń dowiązanie",
                         ProgramName(path))
              : i18n::Tr("{1} to dowiązanie (skrót) prowadzące poza folder {2}; nie czytam "
                         "go. Gdy pliki leżą gdzie indziej, dowiąż cały folder zamiast "
                         "pojedynczych plików",
                         ProgramName(path), ProgramName(folder))) {}

void RefuseLinkOutOfFolder(const fs::path& path) {
    // A device name opens the device in every folder, no link: what it is, the caller says.
    if (IsDeviceName(path)) return;
    Hold(RealPath(path), path);
}

int OpenOrdinaryFileInFolder(const fs::path& path, int& error, Links links) {
    const int fd = OpenOrdinaryFileForReading(path, error, links);
    if (fd < 0) return fd;
    try {
        Hold(RealPathOfOpenFile(fd, path), path);
    } catch (...) {
        CloseFileQuietly(fd);
        throw;
    }
    return fd;
}

}  // namespace txrv
