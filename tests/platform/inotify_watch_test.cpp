// The inotify watch when the system refuses a watch: the limit of watches is said in words.
#include "platform/posix/inotify_watch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "platform/io_error.h"
#include "support/thrown_message.h"
#include "support/work_dir.h"

namespace txrv {
namespace {

// Stand-ins for inotify_add_watch that fail as the system does.
int LimitReached(int, const char*, std::uint32_t) {
    errno = ENOSPC;
    return -1;
}
int NoSuchFolder(int, const char*, std::uint32_t) {
    errno = ENOENT;
    return -1;
}

TEST(InotifyWatch, TheLimitOfWatchesIsSaidWithHowToRaiseItOtherFailuresAsBefore) {
    WorkDir dir;
    WorkDir::Folder("FIRM24");
    {
        SCOPED_TRACE("the limit reached");
        const auto watch = MakeInotifyWatch(LimitReached);
        const std::string said = testing::ThrownMessage<std::runtime_error>(
            [&] { watch->Add("FIRM24", Links::kRefuse); });
        EXPECT_THAT(said, ::testing::HasSubstr("fs.inotify.max_user_watches = "));
        EXPECT_THAT(said, ::testing::HasSubstr("sudo sysctl fs.inotify.max_user_watches="));
        EXPECT_NE(said, IoErrorText(kIoDiskFull));
    }
    {
        SCOPED_TRACE("a folder not there");
        const auto watch = MakeInotifyWatch(NoSuchFolder);
        EXPECT_THROW_MSG(watch->Add("FIRM24", Links::kRefuse), IoError,
                         IoErrorText(kIoFileNotFound));
    }
    {
        SCOPED_TRACE("the system's own call");
        const auto watch = MakeInotifyWatch(inotify_add_watch);
        EXPECT_NO_THROW(watch->Add("FIRM24", Links::kRefuse));
    }
}

// A folder that is a link is watched through it when followed, and its files' changes are
// reported under the name given; refused, it is not watched.
TEST(InotifyWatch, AFolderThatIsALinkIsWatchedThroughItOnlyWhenFollowed) {
    WorkDir dir;
    WorkDir::Folder("elsewhere/FIRM");
    std::filesystem::create_directory_symlink("elsewhere/FIRM", "LINK24");
    {
        SCOPED_TRACE("refused");
        const auto watch = MakeInotifyWatch(inotify_add_watch);
        EXPECT_THROW(watch->Add("LINK24", Links::kRefuse), IoError);
    }
    {
        SCOPED_TRACE("followed");
        const auto watch = MakeInotifyWatch(inotify_add_watch);
        ASSERT_NO_THROW(watch->Add("LINK24", Links::kFollow));
        WorkDir::File("elsewhere/FIRM/KPIR2024.DFX", "x");
        bool reported = false;
        for (int round = 0; round < 50 && !reported; ++round) {
            for (const FolderChange& c : watch->Wait(std::chrono::milliseconds(100))) {
                reported = reported || (c.folder == "LINK24" && c.name == "KPIR2024.DFX");
            }
        }
        EXPECT_TRUE(reported);
    }
}

}  // namespace
}  // namespace txrv
