#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include "i18n/tr.h"
#include "platform/io_error.h"
#include "platform/posix/inotify_watch.h"

namespace txrv {
namespace {

// What a ledger's writer does to it: writes, closes, moves a new one in, removes it; and the
// folder itself removed or moved away.
constexpr std::uint32_t kEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_TO |
                                  IN_MOVED_FROM | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

// inotify's limit of watches per user, where the system keeps it.
constexpr const char* kWatchLimitFile = "/proc/sys/fs/inotify/max_user_watches";

// Why a folder cannot be watched when every watch the system allows this user is taken, and
// how the administrator raises the limit (Windows-1250).
std::string WatchLimitReached() {
    long limit = 0;
    std::ifstream(kWatchLimitFile) >> limit;
    const long raised = limit >= 131072 ? limit * 4 : 524288;
    return i18n::Tr(
        "osiągnięto systemowy limit obserwowanych folderów (fs.inotify.max_user_watches = {1}); "
        "podnieś go, np. poleceniem: sudo sysctl fs.inotify.max_user_watches={2} (na stałe: "
        "plik w /etc/sysctl.d/)",
        limit, raised);
}

class InotifyWatch : public FolderWatch {
  public:
    explicit InotifyWatch(AddWatchCall addWatch)
        : addWatch_(addWatch), fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ < 0) throw IoError::FromErrno();
    }
    ~InotifyWatch() override { close(fd_); }
    InotifyWatch(const InotifyWatch&) = delete;
    InotifyWatch& operator=(const InotifyWatch&) = delete;

    void Add(const std::filesystem::path& folder, Links links) override {
        const std::uint32_t follow = links == Links::kFollow ? 0 : IN_DONT_FOLLOW;
        const int wd = addWatch_(fd_, folder.c_str(), kEvents | IN_ONLYDIR | follow);
        // ENOSPC here is the limit of watches, not a disk.
        if (wd < 0 && errno == ENOSPC) throw std::runtime_error(WatchLimitReached());
        if (wd < 0) throw IoError::FromErrno(folder);
        folders_[wd] = folder;
    }

    void Remove(const std::filesystem::path& folder) override {
        for (auto watched = folders_.begin(); watched != folders_.end(); ++watched) {
            if (watched->second != folder) continue;
            inotify_rm_watch(fd_, watched->first);
            folders_.erase(watched);
            return;
        }
    }

    std::vector<FolderChange> Wait(std::chrono::milliseconds timeout) override {
        std::vector<FolderChange> changes;
        pollfd waiting{fd_, POLLIN, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(timeout.count()));
        if (ready <= 0) return changes;  // the time ran out, or a signal came (EINTR)
        alignas(inotify_event) char buffer[1 << 16];
        for (;;) {
            const ssize_t got = read(fd_, buffer, sizeof buffer);
            if (got <= 0) break;  // read all there was (EAGAIN)
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->mask & IN_Q_OVERFLOW) {
                    for (const auto& [wd, folder] : folders_) changes.push_back({folder, {}});
                    continue;
                }
                const auto folder = folders_.find(event->wd);
                if (folder == folders_.end()) continue;
                if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                    // The folder itself went. One moved away would be watched on under its
                    // new name, which is not the one given.
                    if (event->mask & IN_MOVE_SELF) inotify_rm_watch(fd_, event->wd);
                    changes.push_back({folder->second, {}, false, true});
                    folders_.erase(folder);
                    continue;
                }
                if (event->len == 0) continue;  // the folder's own attributes
                changes.push_back(
                    {folder->second, std::string(event->name), (event->mask & IN_ISDIR) != 0});
            }
        }
        return changes;
    }

  private:
    AddWatchCall addWatch_;
    int fd_;
    std::map<int, std::filesystem::path> folders_;
};

}  // namespace

std::unique_ptr<FolderWatch> MakeInotifyWatch(AddWatchCall addWatch) {
    return std::make_unique<InotifyWatch>(addWatch);
}

std::unique_ptr<FolderWatch> MakeFolderWatch() { return MakeInotifyWatch(inotify_add_watch); }

}  // namespace txrv
