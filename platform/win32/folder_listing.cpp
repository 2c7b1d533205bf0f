/*
 * Lists one folder through the Windows search calls and turns each item into a DirectoryEntry with
 * kAttr bits. A name goes to wanted first, and only an accepted one is completed and handed to
 * take. When the search cannot start, neither is called.
 */
#include "platform/folder_listing.h"

#include <windows.h>

#include "platform/native_path.h"

namespace txrv {

void ListFolder(const std::filesystem::path& folder,
                const std::function<bool(std::string_view)>& wanted,
                const std::function<void(DirectoryEntry)>& take) {
    const std::filesystem::path all = folder / L"*";
    WIN32_FIND_DATAW found{};
    // The short (8.3) names are not asked for: only the names the folder shows.
    const HANDLE search =
        FindFirstFileExW(all.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::filesystem::path native(found.cFileName);
        DirectoryEntry entry{ProgramName(native), native, 0, 0};
        // continue goes to the loop's condition, so the search still moves on. The names "." and
        // ".." reach wanted like the others.
        if (!wanted(entry.name)) continue;
        const DWORD attributes = found.dwFileAttributes;
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            entry.attributes |= kAttrDirectory;
        } else {
            // Set for whatever is not a folder, without looking at the system's own archive bit.
            entry.attributes |= kAttrArchive;
            // The size comes in two halves: high 1 and low 5 make 4294967301.
            entry.size =
                (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        }
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) entry.attributes |= kAttrReadOnly;
        if ((attributes & FILE_ATTRIBUTE_HIDDEN) != 0 ||
            (!entry.name.empty() && entry.name[0] == '.')) {
            entry.attributes |= kAttrHidden;
        }
        if ((attributes & FILE_ATTRIBUTE_SYSTEM) != 0) entry.attributes |= kAttrSystem;
        take(std::move(entry));
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace txrv
