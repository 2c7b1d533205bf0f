// The inotify watch when the system refuses a watch: the limit of watches is said in words.
#include "platform/posix/inotify_watch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>

#include <cerrno>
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
        // Through a link to a folder, when it is followed.
        WorkDir::Folder("elsewhere/FIRM");
        std::filesystem::create_directory_symlink("elsewhere/FIRM", "LINK24");
        EXPECT_NO_THROW(watch->Add("LINK24", Links::kFollow));
    }
}

}  // namespace
}  // namespace txrv
