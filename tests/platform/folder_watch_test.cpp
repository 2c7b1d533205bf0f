#include "platform/folder_watch.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <chrono>
#include <filesystem>

#include "platform/io_error.h"
#include "support/work_dir.h"

namespace txrv {
namespace {

// The changes reported until one satisfies `wanted`; at most a few seconds of waiting.
template <typename Wanted>
bool Reported(FolderWatch& watch, Wanted wanted) {
    for (int round = 0; round < 50; ++round) {
        for (const FolderChange& change : watch.Wait(std::chrono::milliseconds(100))) {
            if (wanted(change)) return true;
        }
    }
    return false;
}

TEST(FolderWatch, ReportsAFileWrittenAFolderMadeAndTheFolderMovedAway) {
    WorkDir dir;
    WorkDir::Folder("FIRM24");
    const std::unique_ptr<FolderWatch> watch = MakeFolderWatch();
    watch->Add("FIRM24", Links::kRefuse);
    EXPECT_TRUE(watch->Wait(std::chrono::milliseconds(0)).empty());

    WorkDir::File("FIRM24/KPIR2024.DFX", "x");
    EXPECT_TRUE(Reported(*watch, [](const FolderChange& c) {
        return c.folder == "FIRM24" && c.name == "KPIR2024.DFX" && !c.isFolder;
    }));
    WorkDir::Folder("FIRM24/SUB");
    EXPECT_TRUE(
        Reported(*watch, [](const FolderChange& c) { return c.name == "SUB" && c.isFolder; }));
    // Windows keeps a watched folder, removed, until the watch lets go of it; wine never
    // says so. Moved away, it is gone on both.
    std::filesystem::rename("FIRM24", "MOVED24");
    EXPECT_TRUE(Reported(
        *watch, [](const FolderChange& c) { return c.folder == "FIRM24" && c.folderGone; }));
}

// Makes `link` a link to the folder; false when this system cannot.
bool FolderLink(const std::filesystem::path& folder, const std::filesystem::path& link) {
#ifdef _WIN32
    // The standard library of this toolchain makes none.
    return CreateSymbolicLinkW(
               link.c_str(), std::filesystem::absolute(folder).make_preferred().c_str(),
               SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) !=
           FALSE;
#else
    std::error_code error;
    std::filesystem::create_directory_symlink(folder, link, error);
    return !error;
#endif
}

// A folder that is a link (a symbolic link or junction on Windows) is watched through it
// when it is to be followed, its changes said under the name given; refused, it is not.
TEST(FolderWatch, AFolderThatIsALinkIsWatchedThroughItOnlyWhenFollowed) {
    WorkDir dir;
    WorkDir::Folder("elsewhere/FIRM");
    WorkDir::File("elsewhere/FIRM/PROBE");
    // Wine makes links that it does not follow itself.
    std::error_code error;
    if (!FolderLink("elsewhere/FIRM", "LINK24") ||
        !std::filesystem::exists("LINK24/PROBE", error)) {
        GTEST_SKIP() << "this system makes no links it follows";
    }
    EXPECT_THROW(MakeFolderWatch()->Add("LINK24", Links::kRefuse), IoError);
    const std::unique_ptr<FolderWatch> watch = MakeFolderWatch();
    ASSERT_NO_THROW(watch->Add("LINK24", Links::kFollow));
    WorkDir::File("elsewhere/FIRM/KPIR2024.DFX", "x");
    EXPECT_TRUE(Reported(*watch, [](const FolderChange& c) {
        return c.folder == "LINK24" && c.name == "KPIR2024.DFX";
    }));
}

TEST(FolderWatch, AFolderThatIsNotThereOrIsAFileCannotBeWatched) {
    WorkDir dir;
    WorkDir::File("PLAIN.TXT");
    const std::unique_ptr<FolderWatch> watch = MakeFolderWatch();
    EXPECT_THROW(watch->Add("MISSING", Links::kFollow), IoError);
    EXPECT_THROW(watch->Add("PLAIN.TXT", Links::kFollow), IoError);
}

}  // namespace
}  // namespace txrv
