// The office's surroundings checked before they are trusted: the profile folder (which holds
// code the office runs as us), the pipe's name from the environment, a document's lock file.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "office/libreoffice/lock_file_owner.h"
#include "office/libreoffice/office_process.h"
#include "office/libreoffice/office_run_lock.h"
#include "office/libreoffice/office_start.h"
#include "office/libreoffice/private_folder.h"
#include "office/libreoffice/save_in_place.h"
#include "office/spreadsheet.h"
#include "platform/io_error.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/thrown_message.h"

extern char** environ;

namespace txrv::office {
namespace {

namespace fs = std::filesystem;
using txrv::testing::ScopedEnv;

class OfficeSetup : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = MakeTempFolder("txrv-setup-"); }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST_F(OfficeSetup, PrivateFolderIsMadeWithMode0700) {
    const fs::path folder = dir_ / "cache" / "office";
    EnsurePrivateFolder(folder);
    struct stat info {};
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_NO_THROW(EnsurePrivateFolder(folder));  // and is taken as it is the next time
}

// The profile named in the environment: by its full path only (a relative one would make a
// profile in every working directory), and a link to a folder is refused however it is
// spelled.
TEST_F(OfficeSetup, ProfileFromTheEnvironmentIsAFullPathAndNeverALink) {
    for (const char* relative : {"profile", "./profile", "../x/profile"}) {
        SCOPED_TRACE(relative);
        const ScopedEnv profile("TXRV_OFFICE_PROFILE", relative);
        EXPECT_THAT(testing::ThrownMessage<std::runtime_error>([] { OfficeProfileDir(); }),
                    ::testing::HasSubstr("full path"));
    }
    mkdir((dir_ / "real").c_str(), 0700);
    fs::create_directory_symlink(dir_ / "real", dir_ / "link");
    for (const std::string spelling : {"link", "link/", "link//", "link/."}) {
        SCOPED_TRACE(spelling);
        const ScopedEnv profile("TXRV_OFFICE_PROFILE", (dir_ / spelling).string());
        EXPECT_EQ(OfficeProfileDir(), dir_ / "link");
        EXPECT_THAT(testing::ThrownMessage<std::runtime_error>(
                        [] { EnsurePrivateFolder(OfficeProfileDir()); }),
                    ::testing::HasSubstr("a link to another place"));
    }
}

// Someone who made the folder first, or can write into it, could plant macros there.
TEST_F(OfficeSetup, FolderThatIsNotPrivateIsRefused) {
    const struct {
        std::string what;
        std::function<void(const fs::path&)> plant;
        std::string reason;
    } cases[] = {
        {"open to others",
         [](const fs::path& p) { mkdir(p.c_str(), 0777), chmod(p.c_str(), 0777); },
         "can be opened by other users"},
        {"readable by the group", [](const fs::path& p) { mkdir(p.c_str(), 0750); }, "other users"},
        {"a link to a private folder",
         [this](const fs::path& p) {
             mkdir((dir_ / "real").c_str(), 0700);
             fs::create_directory_symlink(dir_ / "real", p);
         },
         "a link to another place"},
        {"a file", [](const fs::path& p) { std::ofstream(p) << "x"; }, "not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = dir_ / "planted";
        c.plant(folder);
        EXPECT_THAT(
            testing::ThrownMessage<std::runtime_error>([&] { EnsurePrivateFolder(folder); }),
            ::testing::AllOf(::testing::HasSubstr(c.reason),
                             ::testing::HasSubstr(folder.string())));
        fs::remove_all(folder);
        fs::remove_all(dir_ / "real");
    }
}

// The name goes into the office's accept string, where ',' and ';' would add options.
TEST_F(OfficeSetup, PipeNameFromTheEnvironmentIsPlain) {
    for (const char* bad : {"a,b", "x;urp;", "with space", "slash/name"}) {
        SCOPED_TRACE(bad);
        const ScopedEnv pipe("TXRV_OFFICE_PIPE", bad);
        EXPECT_THROW(OfficePipeName(), std::runtime_error);
    }
    const ScopedEnv pipe("TXRV_OFFICE_PIPE", "txrv_test-1.2");
    EXPECT_EQ(OfficePipeName(), "txrv_test-1.2");
}

// Someone else's program listening under our pipe's name would be driven as our office; a
// pipe that the group or others may open lets them drive ours.
TEST_F(OfficeSetup, PipeOfAnotherUserOrOpenToOthersIsRefusedSayingSo) {
    const ScopedEnv pipe("TXRV_OFFICE_PIPE", "txrv_setup_" + dir_.filename().string().substr(11));
    const fs::path rendezvous =
        "/tmp/OSL_PIPE_" + std::to_string(getuid()) + "_" + OfficePipeName();
    std::ofstream(rendezvous) << "";
    const struct {
        mode_t mode;
        const char* refusal;  // nullptr: accepted
    } cases[] = {
        {0600, nullptr},
        {0700, nullptr},
        {0660, "can be used by other users of this computer (permissions 0660)"},
        {0602, "can be used by other users of this computer (permissions 0602)"},
        {0777, "can be used by other users of this computer (permissions 0777)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(chmod(rendezvous.c_str(), c.mode), 0);
        try {
            CheckPipePrivate();
            EXPECT_EQ(c.refusal, nullptr) << "accepted";
        } catch (const std::runtime_error& e) {
            ASSERT_NE(c.refusal, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
        }
    }
    ASSERT_EQ(chmod(rendezvous.c_str(), 0600), 0);
    if (chown(rendezvous.c_str(), 65534, 65534) != 0) {
        fs::remove(rendezvous);
        GTEST_SKIP() << "only root can give a file to another user";
    }
    EXPECT_THAT(testing::ThrownMessage<std::runtime_error>([] { CheckPipePrivate(); }),
                ::testing::HasSubstr("belongs to another user"));
    fs::remove(rendezvous);
}

// A socket bound at the path, listening, with the mode; its descriptor.
int ListenAt(const std::string& path, mode_t mode) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        chmod(path.c_str(), mode) != 0 || listen(fd, 1) != 0) {
        ADD_FAILURE() << "no socket at " << path;
    }
    return fd;
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The office makes its socket under a umask that keeps others from writing to it, and so from
// connecting: such a socket of ours is made 0700 and taken, by a call and by a start. One that
// others could write to, or anything that is no socket of ours, is refused as it is.
TEST_F(OfficeSetup, PipeOnlyWeMayWriteToIsMadeOursAloneAndAnyOtherRefused) {
    const ScopedEnv pipe("TXRV_OFFICE_PIPE", "txrv_own_" + dir_.filename().string().substr(11));
    const std::string path = "/tmp/OSL_PIPE_" + std::to_string(getuid()) + "_" + OfficePipeName();
    const std::string elsewhere = (dir_ / "socket").string();
    const struct {
        std::string what;
        std::function<int()> plant;  // a descriptor to close afterwards, or -1
        bool taken;
        mode_t after;
    } cases[] = {
        {"socket 0755", [&] { return ListenAt(path, 0755); }, true, 0700},
        {"socket 0750", [&] { return ListenAt(path, 0750); }, true, 0700},
        {"socket 0705", [&] { return ListenAt(path, 0705); }, true, 0700},
        {"socket 0775", [&] { return ListenAt(path, 0775); }, false, 0775},
        {"socket 0757", [&] { return ListenAt(path, 0757); }, false, 0757},
        {"file 0755",
         [&] {
             std::ofstream(path) << "";
             chmod(path.c_str(), 0755);
             return -1;
         },
         false, 0755},
        {"link to a socket 0755",
         [&] {
             const int fd = ListenAt(elsewhere, 0755);
             fs::create_symlink(elsewhere, path);
             return fd;
         },
         false, 0777},
    };
    const std::pair<const char*, std::function<void()>> checks[] = {
        {"call", [] { CheckPipePrivate(); }}, {"start", [] { CheckPipeBeforeStart(); }}};
    for (const auto& c : cases) {
        for (const auto& [check, run] : checks) {
            SCOPED_TRACE(c.what + " at a " + check);
            const int fd = c.plant();
            if (c.taken) {
                EXPECT_NO_THROW(run());
            } else {
                EXPECT_THAT(testing::ThrownMessage<std::runtime_error>(run),
                            ::testing::HasSubstr("can be used by other users"));
            }
            EXPECT_EQ(ModeOf(path), c.after) << std::oct << ModeOf(path);
            if (fd >= 0) close(fd);
            fs::remove(path);
            if (fs::exists(elsewhere)) {
                EXPECT_EQ(ModeOf(elsewhere), 0755u) << "followed the link";
                fs::remove(elsewhere);
            }
        }
    }
}

// Started from cron or a service (env -i), the office gets a UTF-8 locale, or it could
// neither save nor open files with Polish letters in their names; a user's UTF-8 locale
// stays, with its language.
TEST_F(OfficeSetup, OfficeAlwaysGetsAUtf8LocaleAndKeepsTheUsersOwn) {
    const std::string utf8 = "C.UTF-8";
    const struct {
        std::vector<std::string> ours;
        std::string lcAll, lang;  // the office's, "" when not set
    } cases[] = {
        {{}, utf8, utf8},
        {{"LC_ALL=C"}, utf8, utf8},
        {{"LANG=POSIX"}, utf8, utf8},
        {{"LANG=pl_PL.UTF-8"}, "", "pl_PL.UTF-8"},
        {{"LANG=pl_PL.utf8", "LC_ALL="}, "", "pl_PL.utf8"},
        {{"LC_CTYPE=C.UTF-8", "LANG=C"}, "", "C"},
        {{"LANG=pl_PL.UTF-8", "LC_ALL=C"}, utf8, utf8},
        {{"LANG=pl_PL.UTF-8", "LC_CTYPE=C"}, utf8, utf8},
        {{"LANG=xx_NOWHERE.UTF-8"}, utf8, utf8},
        {{"LANG=pl_PL.ISO-8859-2"}, utf8, utf8},
    };
    const auto value = [](const std::vector<std::string>& environment, const std::string& name) {
        std::string found;
        int times = 0;
        for (const std::string& entry : environment) {
            if (entry.starts_with(name + "=")) found = entry.substr(name.size() + 1), ++times;
        }
        EXPECT_LE(times, 1) << name;
        return found;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.ours));
        std::vector<std::string> ours = c.ours;
        ours.insert(ours.end(), {"PATH=/usr/bin", "LANGUAGE=pl", "URE_BOOTSTRAP=vnd.sun.star"});
        const std::vector<std::string> office = OfficeEnvironment(ours);
        EXPECT_EQ(value(office, "LC_ALL"), c.lcAll);
        EXPECT_EQ(value(office, "LANG"), c.lang);
        EXPECT_EQ(value(office, "PATH"), "/usr/bin");
        EXPECT_EQ(value(office, "LANGUAGE"), "pl");
        EXPECT_EQ(value(office, "URE_BOOTSTRAP"), "");
    }
}

// A start that fails says why: how the process ended and what it last wrote; one still
// starting at the end of the wait is told as such. The "office" here is a shell that writes
// where the office would and no office listens on the pipe.
TEST_F(OfficeSetup, StartThatFailsSaysHowTheOfficeEndedOrThatItIsStillStarting) {
    const ScopedEnv pipe("TXRV_OFFICE_PIPE", "txrv_setup_nobody_" + dir_.filename().string());
    const ScopedEnv profile("TXRV_OFFICE_PROFILE", (dir_ / "profile").string());
    EnsurePrivateFolder(dir_ / "profile");
    const struct {
        const char* script;
        std::chrono::seconds limit;
        const char* said;
    } cases[] = {
        {"echo 'soffice: cannot open the user profile' >&2; exit 3", std::chrono::seconds(60),
         "its process ended (exit status 3) and no office answers"},
        {"echo 'still loading' >&2; exec sleep 30", std::chrono::seconds(1),
         "has not answered within 1 s; it is still starting"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string script = std::string(c.script);
        const std::string log = OfficeStartLog().string();
        const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        pid_t pid = 0;
        ASSERT_EQ(
            posix_spawn(&pid, argv[0], &actions, &attributes, const_cast<char**>(argv), environ),
            0);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        const std::string said =
            testing::ThrownMessage<SpreadsheetError>([&] { WaitForOffice(pid, c.limit); });
        EXPECT_THAT(said, ::testing::AllOf(::testing::HasSubstr(c.said),
                                           ::testing::HasSubstr("It last said: ")));
        std::printf("the start said: %s\n", said.c_str());
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// A socket open to others that an office left when it was killed: refused for a call, but
// a start removes it, since nobody listens there and the new office makes its own.
TEST_F(OfficeSetup, StaleOpenPipeIsRemovedByAStartAndALiveOneRefused) {
    const ScopedEnv pipe("TXRV_OFFICE_PIPE", "txrv_stale_" + dir_.filename().string().substr(11));
    const std::string path = "/tmp/OSL_PIPE_" + std::to_string(getuid()) + "_" + OfficePipeName();
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(chmod(path.c_str(), 0777), 0);
    ASSERT_EQ(listen(fd, 1), 0);
    EXPECT_THROW(CheckPipePrivate(), std::runtime_error);
    EXPECT_THROW(CheckPipeBeforeStart(), std::runtime_error) << "someone listens there";
    EXPECT_TRUE(fs::exists(path));
    close(fd);  // as a killed office leaves it
    EXPECT_THROW(CheckPipePrivate(), std::runtime_error);
    EXPECT_NO_THROW(CheckPipeBeforeStart());
    EXPECT_FALSE(fs::exists(path));
}

// What a save leaves when it fails goes; what was there before the save, or is not the
// office's temporary file, stays.
TEST_F(OfficeSetup, SaveLeftoversAreRemovedAndNothingElse) {
    std::ofstream(dir_ / "lu1.tmp") << "before the save";
    std::ofstream(dir_ / "S.xls") << "statement";
    std::ofstream(dir_ / ".~lock.T.xls#") << "another document's";
    const SaveLeftovers leftovers(dir_, dir_ / ".~lock.S.xls#");
    std::ofstream(dir_ / "lu2.tmp") << "of the failed save";
    std::ofstream(dir_ / "lu3.txt") << "not a temporary file";
    std::ofstream(dir_ / ".~lock.S.xls#");  // empty: the disk filled up as it was written
    leftovers.RemoveNew();
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"S.xls", "lu1.tmp", "lu3.txt", ".~lock.T.xls#"}));

    // A lock file there before the save is someone's: it stays.
    const SaveLeftovers another(dir_, dir_ / ".~lock.T.xls#");
    another.RemoveNew();
    EXPECT_TRUE(fs::exists(dir_ / ".~lock.T.xls#"));
}

// The office's error code of a failed save, as the system's I/O error it stands for: only a
// full disk and a place that may not be written are told apart; the office's other reasons
// stay its own.
TEST_F(OfficeSetup, OfficeSaveErrorsAreMappedByTheirClass) {
    const struct {
        std::int32_t code;
        std::optional<int> io;
    } cases[] = {
        {0x909, kIoDiskFull},                                   // out of space
        {static_cast<std::int32_t>(0x80000909u), kIoDiskFull},  // the same as a warning
        {0x4000909, kIoDiskFull},                               // with a message of its own
        {0x507, kIoAccessDenied},                               // access denied
        {0x50D, kIoAccessDenied},                               // write-protected
        {0x0, std::nullopt},
        {0xC15, std::nullopt},   // cannot write: no telling why
        {0x2909, std::nullopt},  // the class of space, but of another area
        {0x31B, std::nullopt},   // not there
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(IoCodeOfOfficeError(c.code), c.io);
    }
}

TEST_F(OfficeSetup, TimeoutIsWholeSeconds) {
    {
        const ScopedEnv timeout("TXRV_OFFICE_TIMEOUT", "7");
        EXPECT_EQ(OfficeTimeout(), std::chrono::seconds(7));
    }
    for (const char* bad : {"0", "-5", "2.5", "30s", "99999999999999999999"}) {
        SCOPED_TRACE(bad);
        const ScopedEnv timeout("TXRV_OFFICE_TIMEOUT", bad);
        EXPECT_THROW(OfficeTimeout(), std::runtime_error);
    }
}

// Two runs at once would act on each other's documents: the second waits, then says so.
TEST_F(OfficeSetup, SecondRunOnTheSameOfficeWaitsForTheFirst) {
    const ScopedEnv profile("TXRV_OFFICE_PROFILE", (dir_ / "profile").string());
    auto first = std::make_unique<OfficeRunLock>(std::chrono::milliseconds(0));
    EXPECT_THAT(testing::ThrownMessage<OfficeNotAnswering>(
                    [] { OfficeRunLock second(std::chrono::milliseconds(200)); }),
                ::testing::HasSubstr("Another TXRV run"));
    // Whoever waits is told at once what for, and can give the wait up (The End in the
    // window); told again that the wait is over.
    std::vector<std::string> told;
    EXPECT_THAT(testing::ThrownMessage<OfficeNotAnswering>([&] {
                    OfficeRunLock second(std::chrono::minutes(2),
                                         [&](const std::string& waitingFor) {
                                             told.push_back(waitingFor);
                                             return told.size() < 3;
                                         });
                }),
                ::testing::HasSubstr("given up"));
    ASSERT_EQ(told.size(), 4u);
    EXPECT_TRUE(told[0].starts_with("Waiting for another TXRV run to end")) << told[0];
    EXPECT_EQ(told[3], "");
    first.reset();
    told.clear();
    EXPECT_NO_THROW(OfficeRunLock(std::chrono::milliseconds(0), [&](const std::string& waitingFor) {
        told.push_back(waitingFor);
        return true;
    }));
    EXPECT_TRUE(told.empty()) << "told of a wait that did not happen";
}

TEST_F(OfficeSetup, LockFileNamesWhoHoldsTheDocument) {
    const fs::path document = dir_ / "KPiR-2024.xls";
    const struct {
        std::string what, content;
        std::optional<std::string> owner;
    } cases[] = {
        {"full", "Jan Obcy,jobcy,biuro-2,15.12.2026 08:00,file:///home/jobcy;",
         "Jan Obcy (jobcy@biuro-2)"},
        {"no office name", ",jobcy,biuro-2,15.12.2026 08:00,file:///home/jobcy;", "jobcy@biuro-2"},
        {"escaped comma", "Obcy\\, Jan,jobcy,biuro-2;", "Obcy, Jan (jobcy@biuro-2)"},
        {"escaped semicolon and backslash", "Obcy\\; Jan\\\\,jobcy,biuro-2;",
         "Obcy; Jan\\ (jobcy@biuro-2)"},
        {"an escaped line end", "Jan\\\nPlik zapisany,jobcy,biuro-2;", "Jan"},
        {"an escaped line end among others", std::string("JK\\&\0\\\\]\\&\\\n\\\\X", 15),
         std::string("JK&\0\\]&", 7)},
        {"UTF-8 name", "\xC5\x81ucja,lucja,biuro;", "\xA3ucja (lucja@biuro)"},
        {"empty", "", std::nullopt},
        {"a megabyte on one line", std::string(1 << 20, 'x'), std::string(4096, 'x')},
    };
    EXPECT_EQ(LockFileOwner(document), std::nullopt) << "no lock file";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(dir_ / ".~lock.KPiR-2024.xls#", std::ios::binary | std::ios::trunc)
            << c.content;
        EXPECT_EQ(LockFileOwner(document), c.owner);
    }
}

}  // namespace
}  // namespace txrv::office
