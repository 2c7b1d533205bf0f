#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace txrv {

// Attribute bits of a directory entry, and of the mask of a search.
inline constexpr int kAttrReadOnly = 1;  // no write permission
inline constexpr int kAttrHidden = 2;    // the name begins with "."
inline constexpr int kAttrSystem = 4;    // never set here
inline constexpr int kAttrVolume = 8;    // never set here
inline constexpr int kAttrDirectory = 16;
inline constexpr int kAttrArchive = 32;  // an ordinary file
inline constexpr int kAttrAny = 63;

// One entry a directory search found.
struct DirectoryEntry {
    std::string name;              // Windows-1250, without folder: for showing and comparing
    std::filesystem::path native;  // the name as the folder spells it: for opening
    std::uint64_t size = 0;        // 0 for a folder
    int attributes = 0;            // kAttr... bits
};

// True when the name matches the pattern: "*" any run of characters, "?" one
// character, letter case ignored (Windows-1250); a pattern ending in ".*" also
// matches the name without an extension, so "*.*" matches every name.
bool WildcardMatches(std::string_view pattern, std::string_view name);

// Searches a folder for the entries that match the last part of the pattern
// (a Windows-1250 name with "\" separators, relative to the working directory,
// its folder spelled in any letter case), in the order the folder lists them.
// Ordinary and read-only files are always found; hidden entries and folders
// only when the mask holds their bits. A folder that cannot be listed gives nothing.
std::vector<DirectoryEntry> FindFiles(std::string_view pattern, int mask);

// The same search in a folder given as a path on disk (found in another letter
// case as ResolveCase finds it), for a name pattern without folder.
std::vector<DirectoryEntry> FindFiles(const std::filesystem::path& folder,
                                      std::string_view namePattern, int mask);

// True when a search for the pattern with mask 63 finds at least one entry.
bool AnyFileMatches(std::string_view pattern);

}  // namespace txrv
