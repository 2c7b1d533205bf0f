/*
 * Checks how a file comes to stand under its final name: the old content stays until commit, the
 * mode follows fixed rules, and a copy is taken from an open descriptor. The fixture gives each
 * test a fresh working folder, so a listing of "." shows the result and any leftovers alike. The
 * umask belongs to the whole process, so tests that change it put it back.
 */
#include "platform/new_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/io_error.h"
#include "platform/ordinary_file.h"
#include "platform/text_file.h"
#include "support/thrown_message.h"
#include "support/work_dir.h"

namespace txrv {
namespace {

namespace fs = std::filesystem;

class NewFileTest : public ::testing::Test {
  protected:
    // The names in the working folder.
    static std::set<std::string> Entries() {
        // A directory is listed in no fixed order; the set makes the comparisons independent of
        // it.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(".")) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    WorkDir dir_;
};

TEST_F(NewFileTest, CommittedReplacesTheNameAndUncommittedLeavesNothing) {
    WorkDir::File("KPiR.xls", "old");
    {
        // The block ends without Commit(), so the destructor has run before the checks below look
        // for the old bytes and for leftovers.
        NewFile file("KPiR.xls");
        file.Write("half");
    }
    EXPECT_EQ(WorkDir::Read("KPiR.xls"), "old");
    EXPECT_EQ(Entries(), std::set<std::string>{"KPiR.xls"});
    {
        NewFile file("KPiR.xls");
        file.Write("new");
        file.Commit();
    }
    EXPECT_EQ(WorkDir::Read("KPiR.xls"), "new");
    EXPECT_EQ(Entries(), std::set<std::string>{"KPiR.xls"});
}

// Another name of the old file (a backup made as a hard link) keeps the old bytes.
TEST_F(NewFileTest, SettingsFileWithASecondNameIsReplacedNotRewritten) {
    WorkDir::File("TXRV.INI", " WELDAN23");
    // Both names now share one file, so writing in place would show WELDAN24 through backup.ini as
    // well.
    fs::create_hard_link("TXRV.INI", "backup.ini");
    WriteTextFile("TXRV.INI", " WELDAN24");
    EXPECT_EQ(WorkDir::Read("TXRV.INI"), " WELDAN24");
    EXPECT_EQ(WorkDir::Read("backup.ini"), " WELDAN23");
}

#ifndef _WIN32
constexpr fs::perms kPrivate = fs::perms::owner_read | fs::perms::owner_write;

fs::perms ModeOf(const fs::path& file) { return fs::symlink_status(file).permissions(); }

// A new file takes the mode the umask gives, a replaced one keeps its own.
TEST_F(NewFileTest, ModeComesFromTheOldFileElseFromTheUmask) {
    // A new file asked for with 0666 gets 0666 & ~027 = 0640. The mask still holds for the second
    // write, so the 0600 found after it must come from the old file.
    const mode_t mask = umask(027);
    WriteTextFile("TXRV.INI", "new");
    EXPECT_EQ(ModeOf("TXRV.INI"), static_cast<fs::perms>(0640));
    fs::permissions("TXRV.INI", kPrivate);
    WriteTextFile("TXRV.INI", "again");
    umask(mask);
    EXPECT_EQ(ModeOf("TXRV.INI"), kPrivate);
    EXPECT_EQ(WorkDir::Read("TXRV.INI"), "again");
}

// Giving a new file the user's mode goes through what was opened: a link planted under the
// name, a second name or a FIFO is left as it is, and only our own file changes.
TEST_F(NewFileTest, UsersModeIsGivenOnlyToOurOwnFileNeverThroughALink) {
    WorkDir::File("secret.txt", "private");
    fs::permissions("secret.txt", kPrivate);
    const struct {
        const char* what;
        std::function<void()> put;
        bool changed;
    } cases[] = {
        {"our new file", [] { WorkDir::File("new.xls", "ours"); }, true},
        {"a link", [] { fs::create_symlink("secret.txt", "new.xls"); }, false},
        {"a second name", [] { fs::create_hard_link("secret.txt", "new.xls"); }, false},
        {"a FIFO", [] { ASSERT_EQ(mkfifo("new.xls", 0600), 0); }, false},
        {"nothing", [] {}, false},
    };
    const mode_t mask = umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.put();
        // fs::permissions follows links, so the entry itself is looked at first. The second name
        // passes this test too, but secret.txt then just gets the 0600 it already has.
        if (fs::is_regular_file(fs::symlink_status("new.xls")))
            fs::permissions("new.xls", kPrivate);
        EXPECT_EQ(GiveOurFileTheUsersMode("new.xls"), c.changed);
        if (c.changed) {
            EXPECT_EQ(ModeOf("new.xls"), static_cast<fs::perms>(0644));
        }
        EXPECT_EQ(ModeOf("secret.txt"), kPrivate);
        EXPECT_EQ(WorkDir::Read("secret.txt"), "private");
        fs::remove("new.xls");
    }
    umask(mask);
}

TEST_F(NewFileTest, PrivateFolderIsNewOursAloneAndGoesWithItsContent) {
    fs::path made;
    {
        const PrivateFolderBeside folder("KPiR.pdf");
        made = folder.Path();
        EXPECT_TRUE(made.filename().string().starts_with(kOurTemporaryPrefix));
        EXPECT_EQ(fs::symlink_status(made).permissions(), fs::perms::owner_all);
        // With a file inside, removing the folder alone would fail; its content has to go first.
        WorkDir::File((made / "lu1.tmp").string(), "office's");
    }
    EXPECT_FALSE(fs::exists(made));
    EXPECT_TRUE(Entries().empty());
}

// A copy takes the bytes, mode and times of what was opened.
TEST_F(NewFileTest, CopyKeepsBytesModeAndTimes) {
    WorkDir::File("KPiR.xls", "statement");
    fs::permissions("KPiR.xls", static_cast<fs::perms>(0640));
    // A day back, so a copy stamped with the present time cannot pass.
    const auto changed = fs::last_write_time("KPiR.xls") - std::chrono::hours(24);
    fs::last_write_time("KPiR.xls", changed);
    // The old file now has two names. A commit that swaps in a new file leaves KPiR.xls with a
    // count of 1; overwriting in place would keep 2.
    fs::create_hard_link("KPiR.xls", "twin.xls");
    int error = 0;
    const int fd = OpenOrdinaryFileForReading("KPiR.xls", error, Links::kRefuse);
    ASSERT_GE(fd, 0);
    NewFile copy("KPiR.xls");
    copy.CopyOf(fd);
    copy.Commit();
    CloseFile(fd);
    EXPECT_EQ(fs::hard_link_count("KPiR.xls"), 1u);
    EXPECT_EQ(WorkDir::Read("KPiR.xls"), "statement");
    EXPECT_EQ(ModeOf("KPiR.xls"), static_cast<fs::perms>(0640));
    EXPECT_EQ(fs::last_write_time("KPiR.xls"), changed);
}
#endif

}  // namespace
}  // namespace txrv
