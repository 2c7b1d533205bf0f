/*
 * Finds folder entries whose names fit a wildcard pattern. A full pattern is cut at its last
 * backslash into a folder and a name part, and the folder is looked up on disk. ListFolder then
 * calls back with each name to test it, and again with each entry that passed, which is kept or
 * dropped by its attributes.
 */
#include "platform/directory_search.h"

#include "platform/folder_listing.h"
#include "platform/native_path.h"
#include "text/letter_case.h"

namespace txrv {
namespace {

bool SameLetter(char a, char b) {
    return LowerWindows1250(static_cast<unsigned char>(a)) ==
           LowerWindows1250(static_cast<unsigned char>(b));
}

bool Match(std::string_view p, std::string_view n) {
    // Iterative matcher with one back-track point for the last "*".
    size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
    while (ni < n.size()) {
        // A "*" in the pattern is kept from matching as a plain letter, since a name on disk may
        // itself hold one.
        if (pi < p.size() && (p[pi] == '?' || (p[pi] != '*' && SameLetter(p[pi], n[ni])))) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = ni;
        } else if (star != std::string_view::npos) {
            // Lets the last "*" swallow one more character and retries. With "a*bc" and "abbc",
            // "c" fails against the second "b", so "*" takes the first "b" and "bc" fits the rest.
            pi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

// Entries a search never admits unless the mask names them.
constexpr int kSpecial = kAttrHidden | kAttrSystem | kAttrVolume | kAttrDirectory;

}  // namespace

bool WildcardMatches(std::string_view pattern, std::string_view name) {
    if (Match(pattern, name)) return true;
    // "*.*" fails on "README" for want of a dot, so it is retried as "*".
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos) {
        return Match(pattern.substr(0, pattern.size() - 2), name);
    }
    return false;
}

std::vector<DirectoryEntry> FindFiles(std::string_view pattern, int mask) {
    const size_t slash = pattern.rfind('\\');
    if (slash == std::string_view::npos)
        return FindFiles(std::filesystem::path("."), pattern, mask);
    const std::filesystem::path folder =
        slash == 0 ? std::filesystem::path("/") : NativePath(pattern.substr(0, slash));
    return FindFiles(folder, pattern.substr(slash + 1), mask);
}

std::vector<DirectoryEntry> FindFiles(const std::filesystem::path& folder,
                                      std::string_view namePattern, int mask) {
    std::vector<DirectoryEntry> found;
    if (namePattern.empty() || folder.empty()) return found;

    const auto wanted = [&](std::string_view name) { return WildcardMatches(namePattern, name); };
    ListFolder(ResolveCase(folder), wanted, [&](DirectoryEntry entry) {
        // A hidden folder has bits 2 + 16; under mask 16 bit 2 is left over, so it is dropped.
        if ((entry.attributes & kSpecial & ~mask) != 0) return;
        found.push_back(std::move(entry));
    });
    return found;
}

bool AnyFileMatches(std::string_view pattern) { return !FindFiles(pattern, kAttrAny).empty(); }

}  // namespace txrv
