// The tree shows its layers: no source includes from a folder above its own, and the
// toolkits' and offices' headers stay in the folders made for them (allowed_includes.txt).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSource = TXRV_SOURCE_DIR;

// The table: folder -> the folders and header kinds it may include.
std::map<std::string, std::set<std::string>> AllowedIncludes() {
    std::ifstream in(kSource / "tests/layers/allowed_includes.txt");
    std::map<std::string, std::set<std::string>> allowed;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto colon = line.find(':');
        std::istringstream targets(line.substr(colon + 1));
        auto& entry = allowed[line.substr(0, colon)];
        for (std::string target; targets >> target;) entry.insert(target);
    }
    return allowed;
}

// The folder of the table a path falls in: the longest that begins it; "" when none does.
std::string FolderOf(const std::string& path,
                     const std::map<std::string, std::set<std::string>>& table) {
    std::string best;
    for (const auto& [folder, targets] : table) {
        if (path.rfind(folder + "/", 0) == 0 && folder.size() > best.size()) best = folder;
    }
    return best;
}

// The kind of a system header that only some folders may use; "" for any other.
std::string HeaderKind(const std::string& header) {
    static const std::vector<std::pair<std::regex, std::string>> kinds = {
        {std::regex("Q[A-Za-z]+|Qt[A-Za-z]+/.*"), "<qt>"},
        {std::regex("(com/sun/star|cppuhelper|cppu|rtl|osl|sal|uno)/.*"), "<uno>"},
        {std::regex("windows\\.h|objbase\\.h|oleauto\\.h|ole2\\.h|shlobj\\.h|commctrl\\.h"),
         "<windows>"},
    };
    for (const auto& [pattern, kind] : kinds) {
        if (std::regex_match(header, pattern)) return kind;
    }
    return "";
}

struct Include {
    std::string file;    // relative to the source tree
    std::string target;  // what it includes
    bool system;         // <...> rather than "..."
};

std::vector<Include> IncludesUnder(const std::string& folder) {
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".h" && extension != ".cpp" && extension != ".rc") continue;
        std::ifstream in(entry.path());
        const std::string file = fs::relative(entry.path(), kSource).generic_string();
        std::smatch match;
        for (std::string line; std::getline(in, line);) {
            if (std::regex_search(line, match, include)) {
                found.push_back({file, match[2], match[1] == "<"});
            }
        }
    }
    return found;
}

}  // namespace

TEST(Layers, NoIncludeClimbs) {
    const auto table = AllowedIncludes();
    ASSERT_FALSE(table.empty());
    std::set<std::string> tops;
    for (const auto& [folder, targets] : table) tops.insert(folder.substr(0, folder.find('/')));
    for (const std::string& top : tops) {
        for (const Include& include : IncludesUnder(top)) {
            const std::string from = FolderOf(include.file, table);
            ASSERT_FALSE(from.empty()) << include.file;
            const auto& allowed = table.at(from);
            if (include.system) {
                const std::string kind = HeaderKind(include.target);
                EXPECT_TRUE(kind.empty() || allowed.count(kind))
                    << include.file << " includes " << kind << " header <" << include.target << ">";
                continue;
            }
            // A header beside the file, such as a resource script's.
            if (fs::exists(kSource / fs::path(include.file).parent_path() / include.target) &&
                include.target.find('/') == std::string::npos) {
                continue;
            }
            const std::string to = FolderOf(include.target, table);
            EXPECT_TRUE(to == from || allowed.count(to))
                << include.file << " (" << from << ") includes \"" << include.target << "\" ("
                << (to.empty() ? "no layer" : to) << ")";
        }
    }
}

// The check itself: a climbing arrow is found, an allowed one is not.
TEST(Layers, FolderOfTakesTheLongestFolder) {
    const auto table = AllowedIncludes();
    EXPECT_EQ(FolderOf("office/libreoffice/uno_text.h", table), "office/libreoffice");
    EXPECT_EQ(FolderOf("office/spreadsheet.h", table), "office");
    EXPECT_EQ(FolderOf("platform/posix/terminal.cpp", table), "platform");
    EXPECT_FALSE(table.at("office").count("statements"));
    EXPECT_TRUE(table.at("statements").count("office"));
    EXPECT_EQ(HeaderKind("QWidget"), "<qt>");
    EXPECT_EQ(HeaderKind("com/sun/star/uno/Reference.hxx"), "<uno>");
    EXPECT_EQ(HeaderKind("vector"), "");
}
