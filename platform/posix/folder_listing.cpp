/*
 * Reads a folder entry by entry, asking the system for details only after the name has passed the
 * filter. Each finished entry is handed over at once, so order is the folder's own.
 */
#include "platform/folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include "platform/native_path.h"

namespace txrv {

void ListFolder(const std::filesystem::path& folder,
                const std::function<bool(std::string_view)>& wanted,
                const std::function<void(DirectoryEntry)>& take) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* d = readdir(dir)) {
        const std::string name = ProgramName(d->d_name);
        if (!wanted(name)) continue;
        DirectoryEntry entry{name, d->d_name, 0, 0};
        struct stat st {};
        // Flag 0 follows links, so a link to a folder is listed as a folder.
        if (fstatat(dirfd(dir), d->d_name, &st, 0) == 0) {
            if (S_ISDIR(st.st_mode)) {
                entry.attributes |= kAttrDirectory;
            } else {
                entry.attributes |= kAttrArchive;
                entry.size = static_cast<std::uint64_t>(st.st_size);
            }
            // Read-only means no write bit for anyone: mode 0444 counts, 0644 does not.
            if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
                entry.attributes |= kAttrReadOnly;
            }
        } else {
            // A dangling link: listed as an empty ordinary file, as its name is all there is.
            entry.attributes |= kAttrArchive;
        }
        // This also marks "." and "..", which readdir returns too.
        if (!name.empty() && name[0] == '.') entry.attributes |= kAttrHidden;
        take(std::move(entry));
    }
    closedir(dir);
}

}  // namespace txrv
