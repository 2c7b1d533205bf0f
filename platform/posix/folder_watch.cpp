#include "platform/folder_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "platform/io_error.h"

namespace txrv {
namespace {

// What a ledger's writer does to it: writes, closes, moves a new one in, removes it; and the
// folder itself removed or moved away.
constexpr std::uint32_t kEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_TO |
                                  IN_MOVED_FROM | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

class InotifyWatch : public FolderWatch {
  public:
    InotifyWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ < 0) throw IoError::FromErrno();
    }
    ~InotifyWatch() override { close(fd_); }
    InotifyWatch(const InotifyWatch&) = delete;
    InotifyWatch& operator=(const InotifyWatch&) = delete;

    void Add(const std::filesystem::path& folder) override {
        const int wd =
            inotify_add_watch(fd_, folder.c_str(), kEvents | IN_ONLYDIR | IN_DONT_FOLLOW);
        if (wd < 0) throw IoError::FromErrno(folder);
        folders_[wd] = folder;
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
    int fd_;
    std::map<int, std::filesystem::path> folders_;
};

}  // namespace

std::unique_ptr<FolderWatch> MakeFolderWatch() { return std::make_unique<InotifyWatch>(); }

}  // namespace txrv
