#include "platform/folder_watch.h"

#include <gtest/gtest.h>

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

TEST(FolderWatch, AFolderThatIsNotThereOrIsAFileCannotBeWatched) {
    WorkDir dir;
    WorkDir::File("PLAIN.TXT");
    const std::unique_ptr<FolderWatch> watch = MakeFolderWatch();
    EXPECT_THROW(watch->Add("MISSING", Links::kFollow), IoError);
    EXPECT_THROW(watch->Add("PLAIN.TXT", Links::kFollow), IoError);
}

}  // namespace
}  // namespace txrv
