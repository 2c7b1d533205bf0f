#include "office/libreoffice/office_process.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "i18n/tr.h"
#include "office/libreoffice/private_folder.h"
#include "office/office_number.h"

extern char** environ;

namespace txrv::office {
namespace {

namespace fs = std::filesystem;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A file URL of an absolute path, every byte outside the unreserved set percent-encoded.
std::string FileUrl(const fs::path& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path.string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

// The pid of the process that listens on the socket file, by the credentials it listened
// with; 0 when nobody listens there or it is not ours.
pid_t ListenerOf(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ucred peer{};
    socklen_t size = sizeof peer;
    const bool found =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
    close(fd);
    return found ? peer.pid : 0;
}

// The user's home folder: $HOME, else the password database's entry; empty when neither
// names an absolute path.
std::string HomeFolder() {
    if (std::string home = Env("HOME"); !home.empty() && home[0] == '/') return home;
    if (const passwd* entry = getpwuid(getuid());
        entry && entry->pw_dir && entry->pw_dir[0] == '/') {
        return entry->pw_dir;
    }
    return {};
}

}  // namespace

namespace {

// What tells the pipe and profile of another office of a pool from office 0's: "" for 0.
std::string PoolSuffix() {
    const int number = CurrentOfficeNumber();
    return number == 0 ? "" : "_" + std::to_string(number);
}

std::string BasePipeName() {
    std::string pipe = Env("TXRV_OFFICE_PIPE");
    if (pipe.empty()) return "txrv_office_" + std::to_string(getuid());
    // The name goes into the office's accept string, where ',' and ';' start new parts.
    const bool plain =
        pipe.size() <= 100 && pipe.find_first_not_of(
                                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                  "0123456789_.-") == std::string::npos;
    if (!plain) {
        throw std::runtime_error(
            i18n::Tr("TXRV_OFFICE_PIPE may hold only letters A-Z and a-z, "
                     "digits, '_', '.' and '-' (at most 100): \"{1}\"",
                     pipe));
    }
    return pipe;
}

}  // namespace

std::string OfficePipeName() { return BasePipeName() + PoolSuffix(); }

namespace {

// The pipe's rendezvous file in /tmp or /var/tmp, where the office creates it.
std::vector<std::string> PipeFiles() {
    std::vector<std::string> files;
    for (const char* folder : {"/tmp", "/var/tmp"}) {
        files.push_back(std::string(folder) + "/OSL_PIPE_" + std::to_string(getuid()) + "_" +
                        OfficePipeName());
    }
    return files;
}

void RefuseOtherOwner(const std::string& path) {
    throw std::runtime_error(i18n::Tr(
        "The connection to LibreOffice ({1}) belongs to another user: the program that answers "
        "there is not our office. Ask who started it, or choose another connection name with "
        "TXRV_OFFICE_PIPE",
        path));
}

void RefuseOpenMode(const std::string& path, mode_t mode) {
    char octal[8];
    std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode & 07777));
    throw std::runtime_error(i18n::Tr(
        "The connection to LibreOffice ({1}) can be used by other users of this computer "
        "(permissions {2}): anyone could make the office write files as you. End that office "
        "(the process soffice.bin) and run again: the next run starts one that only you can "
        "reach",
        path, std::string(octal)));
}

// Makes the pipe's socket file ours alone when only we may write to it (as the office makes it
// under the umask LaunchOffice gives it): connecting to a socket needs write permission on it,
// so nobody else can have connected before. Addressed by what was opened, never through a
// link; false when it is anything else.
bool MakePipeOursAlone(const std::string& path) {
    const int fd = open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool done = fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == getuid() &&
                (info.st_mode & 022) == 0;
    if (done) {
        // A socket opens only as a name (O_PATH), whose descriptor takes no fchmod: its mode
        // is changed through the name the system gives that descriptor.
        const std::string opened = "/proc/self/fd/" + std::to_string(fd);
        done = chmod(opened.c_str(), 0700) == 0;
    }
    close(fd);
    return done;
}

// True when an office listens on the socket file: it takes a connection, or its queue of
// them is full. Nobody listens on one that an office left when it was killed.
bool SomeoneListens(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool listens =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
        (errno != ECONNREFUSED && errno != ENOENT);
    close(fd);
    return listens;
}

}  // namespace

void CheckPipePrivate() {
    for (const std::string& path : PipeFiles()) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0) continue;
        if (info.st_uid != getuid()) RefuseOtherOwner(path);
        if ((info.st_mode & 077) != 0 && !MakePipeOursAlone(path)) {
            RefuseOpenMode(path, info.st_mode);
        }
    }
}

void CheckPipeBeforeStart() {
    for (const std::string& path : PipeFiles()) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0) continue;
        if (info.st_uid != getuid()) RefuseOtherOwner(path);  // a start could not take it back
        if ((info.st_mode & 077) == 0 || MakePipeOursAlone(path)) continue;
        // Left by an office that was killed: the one we start makes its own, ours alone.
        if (S_ISSOCK(info.st_mode) && !SomeoneListens(path)) {
            unlink(path.c_str());
            continue;
        }
        RefuseOpenMode(path, info.st_mode);
    }
}

namespace {

fs::path BaseProfileDir() {
    if (const std::string profile = Env("TXRV_OFFICE_PROFILE"); !profile.empty()) {
        // Relative, it would be a profile of its own in every working directory.
        if (profile[0] != '/') {
            throw std::runtime_error(
                i18n::Tr("TXRV_OFFICE_PROFILE must name a folder by its "
                         "full path, beginning with /, not \"{1}\"",
                         profile));
        }
        // "folder/" or "folder/." would be what a link "folder" leads to, not the link.
        std::string folder = fs::path(profile).lexically_normal().string();
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        return folder;
    }
    // Two offices cannot share a profile: an office on a pipe of its own gets its own.
    const std::string folder =
        Env("TXRV_OFFICE_PIPE").empty() ? "office" : "office-" + BasePipeName();
    if (const std::string cache = Env("XDG_CACHE_HOME"); !cache.empty() && cache[0] == '/') {
        return fs::path(cache) / "txrv" / folder;
    }
    if (const std::string home = HomeFolder(); !home.empty()) {
        return fs::path(home) / ".cache" / "txrv" / folder;
    }
    // Others can create names in /tmp first: EnsurePrivateFolder refuses a folder not ours.
    return fs::path("/tmp") / ("txrv-" + folder + "-" + std::to_string(getuid()));
}

}  // namespace

fs::path OfficeProfileDir() {
    fs::path profile = BaseProfileDir();
    // Two offices cannot share a profile: each office of a pool has its own beside office 0's.
    if (const std::string suffix = PoolSuffix(); !suffix.empty()) profile += suffix;
    return profile;
}

namespace {

// The value of a variable in an environment; empty when it is not there.
std::string ValueIn(const std::vector<std::string>& environment, std::string_view name) {
    for (const std::string& entry : environment) {
        if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=') {
            return entry.substr(name.size() + 1);
        }
    }
    return {};
}

// True when the locale is one of this system's and holds its texts in UTF-8.
bool IsUtf8Locale(const std::string& name) {
    const locale_t locale = newlocale(LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return false;
    const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
    freelocale(locale);
    return utf8;
}

}  // namespace

std::vector<std::string> OfficeEnvironment(const std::vector<std::string>& ours) {
    // The locale of texts is the first of these that is set, as the C library takes it.
    std::string texts;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        if (texts = ValueIn(ours, name); !texts.empty()) break;
    }
    const bool utf8 = !texts.empty() && IsUtf8Locale(texts);
    std::vector<std::string> environment;
    for (const std::string& entry : ours) {
        // Our own bootstrap setting means nothing to the office.
        if (entry.starts_with("URE_BOOTSTRAP=")) continue;
        if (!utf8 && (entry.starts_with("LC_ALL=") || entry.starts_with("LANG="))) continue;
        environment.push_back(entry);
    }
    if (!utf8) {
        environment.push_back("LC_ALL=C.UTF-8");
        environment.push_back("LANG=C.UTF-8");
    }
    return environment;
}

bool DisplayAvailable() { return !Env("DISPLAY").empty() || !Env("WAYLAND_DISPLAY").empty(); }

namespace {

// What the watcher needs, made before it is forked: after a fork in a program with threads
// only plain system calls are safe, no allocation.
struct OfficeLaunch {
    std::vector<std::string> args;
    std::vector<std::string> environment;
    std::string log;       // the office's error output
    std::string stamp;     // the run lock file, whose use and time tell that runs use the office
    long idleSeconds = 0;  // how long the office may go unused
    std::vector<char*> argv;
    std::vector<char*> envp;
};

OfficeLaunch PrepareLaunch(bool headless) {
    const fs::path profile = OfficeProfileDir();
    EnsurePrivateFolder(profile);
    OfficeLaunch launch;
    launch.args = {
        TXRV_LO_PROGRAM_DIR "/soffice",
        "-env:UserInstallation=" + FileUrl(profile),
        "--accept=pipe,name=" + OfficePipeName() + ";urp;",
        "--norestore",
        "--nologo",
        "--nodefault",
    };
    if (headless) launch.args.push_back("--headless");
    for (char** e = environ; *e; ++e) launch.environment.emplace_back(*e);
    launch.environment = OfficeEnvironment(launch.environment);
    launch.log = OfficeStartLog().string();
    launch.stamp = OfficeRunStamp().string();
    launch.idleSeconds = OfficeIdleLimit().count();
    for (auto& arg : launch.args) launch.argv.push_back(arg.data());
    launch.argv.push_back(nullptr);
    for (auto& entry : launch.environment) launch.envp.push_back(entry.data());
    launch.envp.push_back(nullptr);
    return launch;
}

// The office itself, in the watcher's process group: its output to /dev/null, its error
// output to the log kept in its private profile folder. Never returns.
[[noreturn]] void ExecOffice(const OfficeLaunch& launch) {
    const int log = open(launch.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
    if (log >= 0 && log != 2) {
        dup2(log, 2);
        close(log);
    }
    execve(launch.argv[0], launch.argv.data(), launch.envp.data());
    _exit(127);
}

timespec Now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// Ends the office's process group (ours too, this watcher's), asked first, then forced.
[[noreturn]] void EndWatchedOffice(pid_t office) {
    signal(SIGTERM, SIG_IGN);
    kill(0, SIGTERM);
    for (int tenth = 0; tenth < 100; ++tenth) {
        if (waitpid(office, nullptr, WNOHANG) == office) _exit(0);
        const timespec pause{0, 100'000'000};
        nanosleep(&pause, nullptr);
    }
    kill(0, SIGKILL);
    _exit(0);
}

// Writes the number in the base at `at`, at least `least` digits; returns the end. No
// allocation: it runs after a fork.
char* PutNumber(char* at, unsigned long value, unsigned base, int least) {
    char digits[24];
    int count = 0;
    do {
        digits[count++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value > 0 || count < least);
    while (count > 0) *at++ = digits[--count];
    return at;
}

// True when a run holds (or waits for) the lock of the file, as the system's list of locks
// says: looked at without taking the lock, so that a run never finds the watcher in its way.
// Unknown counts as held.
bool LockHeld(const struct stat& file) {
    // Each lock names its file "MAJOR:MINOR:INODE " (the device in hexadecimal).
    char key[64];
    char* end = PutNumber(key, major(file.st_dev), 16, 2);
    *end++ = ':';
    end = PutNumber(end, minor(file.st_dev), 16, 2);
    *end++ = ':';
    end = PutNumber(end, file.st_ino, 10, 1);
    *end++ = ' ';
    const std::size_t length = static_cast<std::size_t>(end - key);
    const int fd = open("/proc/locks", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    char buffer[8192];
    std::size_t kept = 0;  // the end of the block before, where a key may begin
    bool held = false;
    for (;;) {
        const ssize_t got = read(fd, buffer + kept, sizeof buffer - kept);
        if (got <= 0) break;
        const std::size_t have = kept + static_cast<std::size_t>(got);
        if (memmem(buffer, have, key, length)) {
            held = true;
            break;
        }
        kept = std::min(have, length - 1);
        memmove(buffer, buffer + have - kept, kept);
    }
    close(fd);
    return held;
}

// The watcher's life: it ends as the office ended (its launcher's status is the office's),
// and it ends the office once no run has used it for the idle limit. A run holds the run lock
// while it uses the office and touches the lock file when it lets go; the watcher ends the
// office under that lock, so that no run starts on an office being ended.
[[noreturn]] void WatchOffice(const OfficeLaunch& launch, pid_t office) {
    const int stamp = open(launch.stamp.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    long lastUse = Now().tv_sec;
    const timespec pause = launch.idleSeconds < 10 ? timespec{0, 200'000'000} : timespec{1, 0};
    for (;;) {
        int status = 0;
        if (waitpid(office, &status, WNOHANG) == office) {
            if (WIFSIGNALED(status)) {
                signal(WTERMSIG(status), SIG_DFL);
                kill(getpid(), WTERMSIG(status));
            }
            _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
        }
        struct stat info {};
        if (stamp >= 0 && fstat(stamp, &info) == 0) {
            if (info.st_mtim.tv_sec > lastUse) lastUse = info.st_mtim.tv_sec;
            if (LockHeld(info)) {
                lastUse = Now().tv_sec;  // a run uses it now
            } else if (Now().tv_sec - lastUse >= launch.idleSeconds &&
                       flock(stamp, LOCK_EX | LOCK_NB) == 0) {
                // A run that let go meanwhile touched the file first.
                if (fstat(stamp, &info) == 0 && info.st_mtim.tv_sec <= lastUse) {
                    EndWatchedOffice(office);
                }
                flock(stamp, LOCK_UN);
            }
        }
        nanosleep(&pause, nullptr);
    }
}

// The watcher, forked: a session of its own, nothing of ours held open (a lock or a pipe of
// our caller's would be held as long as the office runs), the office started under it.
[[noreturn]] void StartWatcher(const OfficeLaunch& launch) {
    setsid();
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const int null = open("/dev/null", O_RDWR);
    for (int fd : {0, 1, 2}) dup2(null, fd);
    close_range(3, ~0U, 0);
    // Without the fork handlers of the libraries of our caller: their locks may be held by
    // threads that this process does not have.
    const pid_t office = _Fork();
    if (office == 0) ExecOffice(launch);
    if (office < 0) _exit(127);
    WatchOffice(launch, office);
}

}  // namespace

pid_t LaunchOffice(bool headless) {
    const OfficeLaunch launch = PrepareLaunch(headless);
    // The user's umask less the group's and others' write: the folders the office shares
    // between the users of this computer stay theirs to read, and nobody else can connect to
    // its pipe (which needs write permission) before CheckPipePrivate makes it ours alone.
    const mode_t umaskBefore = umask(0);
    umask(umaskBefore | 022);
    const pid_t pid = fork();
    if (pid == 0) StartWatcher(launch);
    const int error = errno;
    umask(umaskBefore);
    if (pid < 0) {
        throw std::runtime_error(
            i18n::Tr("Cannot start {1}: {2}", launch.args[0], i18n::SystemErrorText(error)));
    }
    return pid;
}

pid_t ListeningOfficePid() {
    for (const std::string& path : PipeFiles()) {
        if (const pid_t pid = ListenerOf(path); pid > 0) return pid;
    }
    return 0;
}

std::size_t ResidentMemory(pid_t pid) {
    const int fd = open(("/proc/" + std::to_string(pid) + "/status").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (got <= 0) return 0;
    const std::string_view status(buffer, static_cast<std::size_t>(got));
    const std::size_t at = status.find("VmRSS:");
    if (at == std::string_view::npos) return 0;
    const std::size_t digits = status.find_first_of("0123456789", at);
    std::size_t kilobytes = 0;
    if (digits == std::string_view::npos ||
        std::from_chars(status.data() + digits, status.data() + status.size(), kilobytes).ec !=
            std::errc()) {
        return 0;
    }
    return kilobytes * 1024;
}

void EndOffice(pid_t pid) {
    const pid_t group = getpgid(pid);
    // The office runs in a session of its own, with its watcher and launcher in its group; one
    // in our own group is none that we started, and only it is ended.
    const pid_t target = group > 1 && group != getpgrp() ? -group : pid;
    // A watcher that we started is our child: reaped here, or it would never be gone.
    const auto gone = [&] {
        if (target < 0) {
            while (waitpid(target, nullptr, WNOHANG) > 0) {
            }
        }
        return kill(target, 0) != 0;
    };
    kill(target, SIGTERM);
    for (int tenth = 0; tenth < 100 && !gone(); ++tenth) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!gone()) {
        kill(target, SIGKILL);
        for (int tenth = 0; tenth < 50 && !gone(); ++tenth) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

bool OfficeProcessRuns(pid_t pid, std::string* ending) {
    int status = 0;
    const pid_t result = waitpid(pid, &status, WNOHANG);
    if (result == pid && ending) {
        *ending = WIFEXITED(status)     ? i18n::Tr("exit status {1}", WEXITSTATUS(status))
                  : WIFSIGNALED(status) ? i18n::Tr("ended by signal {1}", WTERMSIG(status))
                                        : "";
    }
    // The launcher may end while the office it started in its process group goes on starting.
    if (result == 0 || kill(-pid, 0) == 0) return true;
    if (result == pid) return false;
    // Not our child (or already reaped elsewhere): ask the system whether it still exists.
    return kill(pid, 0) == 0 || errno == EPERM;
}

fs::path OfficeStartLog() { return OfficeProfileDir() / "txrv-office-errors.log"; }

fs::path OfficeRunStamp() { return OfficeProfileDir() / "txrv-run.lock"; }

std::string OfficeLastWords() {
    constexpr off_t kMostBytes = 400;
    fs::path log;
    try {
        log = OfficeStartLog();
    } catch (const std::runtime_error&) {
        return {};  // no profile folder to look in: told by whatever needed it
    }
    const int fd = open(log.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        text.resize(static_cast<size_t>(std::min<off_t>(info.st_size, kMostBytes)));
        const ssize_t got = pread(fd, text.data(), text.size(), info.st_size - text.size());
        text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    close(fd);
    // One line of plain text: whatever else it holds is no message for the user.
    std::string words;
    for (char c : text) {
        const bool plain = c >= 0x20 && c < 0x7F;
        if (plain) {
            words += c;
        } else if (!words.empty() && words.back() != ' ') {
            words += ' ';
        }
    }
    while (!words.empty() && words.back() == ' ') words.pop_back();
    return words;
}

}  // namespace txrv::office
