#include "platform/folder_watch.h"

#include <windows.h>

#include <array>
#include <memory>
#include <system_error>

#include "platform/io_error.h"
#include "platform/win32/last_error.h"
#include "platform/win32/reparse_tag.h"

namespace txrv {
namespace {

// What a ledger's writer does to it: writes, makes, renames, removes.
constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                           FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE |
                           FILE_NOTIFY_CHANGE_ATTRIBUTES;

// One watched folder: the system reports into its buffer while a read is pending.
struct Watched {
    std::filesystem::path folder;
    HANDLE handle = INVALID_HANDLE_VALUE;
    OVERLAPPED overlapped{};
    bool pending = false;
    alignas(DWORD) std::array<char, 1 << 16> buffer{};
};

// The name as UTF-8, as the names of a watch are on every system.
std::string Utf8(const wchar_t* name, size_t length) {
    const std::filesystem::path path(std::wstring(name, length));
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

// ReadDirectoryChangesW on every folder, completed through one port: no limit on their number.
class DirectoryChangesWatch : public FolderWatch {
  public:
    DirectoryChangesWatch() : port_(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1)) {
        if (port_ == nullptr) throw IoError(IoCodeFromLastError());
    }
    ~DirectoryChangesWatch() override {
        size_t pending = 0;
        for (auto& watched : folders_) {
            if (watched->handle == INVALID_HANDLE_VALUE) continue;
            CancelIoEx(watched->handle, nullptr);
            CloseHandle(watched->handle);
            if (watched->pending) ++pending;
        }
        // The buffers stay until the system has let go of them; bounded all the same.
        for (; pending > 0; --pending) {
            DWORD bytes;
            ULONG_PTR key;
            OVERLAPPED* overlapped;
            if (!GetQueuedCompletionStatus(port_, &bytes, &key, &overlapped, 1000) &&
                overlapped == nullptr) {
                break;
            }
        }
        CloseHandle(port_);
    }
    DirectoryChangesWatch(const DirectoryChangesWatch&) = delete;
    DirectoryChangesWatch& operator=(const DirectoryChangesWatch&) = delete;

    void Add(const std::filesystem::path& folder, Links links) override {
        auto watched = std::make_unique<Watched>();
        watched->folder = folder;
        // Refused, a link itself is opened and then turned away; followed, the
        // folder it leads to is opened and watched.
        const DWORD reparse = links == Links::kFollow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT;
        watched->handle = CreateFileW(
            folder.c_str(), FILE_LIST_DIRECTORY,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED | reparse, nullptr);
        if (watched->handle == INVALID_HANDLE_VALUE) throw IoError(IoCodeFromLastError());
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(watched->handle, &info) ||
            (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
            (reparse != 0 && IsLink(watched->handle))) {
            CloseHandle(watched->handle);
            throw IoError(kIoInvalidFilename);
        }
        if (CreateIoCompletionPort(watched->handle, port_, folders_.size(), 0) == nullptr ||
            !Arm(*watched)) {
            const int code = IoCodeFromLastError();
            CloseHandle(watched->handle);
            throw IoError(code);
        }
        folders_.push_back(std::move(watched));
    }

    void Remove(const std::filesystem::path& folder) override {
        for (auto& watched : folders_) {
            if (watched->folder != folder || watched->handle == INVALID_HANDLE_VALUE) continue;
            std::vector<FolderChange> unsaid;
            Gone(*watched, unsaid);
        }
    }

    std::vector<FolderChange> Wait(std::chrono::milliseconds timeout) override {
        std::vector<FolderChange> changes;
        DWORD wait = static_cast<DWORD>(timeout.count());
        for (;;) {
            DWORD bytes = 0;
            ULONG_PTR key = 0;
            OVERLAPPED* overlapped = nullptr;
            const BOOL done = GetQueuedCompletionStatus(port_, &bytes, &key, &overlapped, wait);
            if (overlapped == nullptr) break;  // the time ran out: all there was is taken
            wait = 0;
            Watched& watched = *folders_.at(key);
            watched.pending = false;
            if (!done) {
                Gone(watched, changes);
                continue;
            }
            if (bytes == 0) {
                // More changes than the buffer held: any file of the folder may have changed.
                changes.push_back({watched.folder, {}});
            } else {
                Collect(watched, changes);
            }
            if (!Arm(watched)) Gone(watched, changes);
        }
        // A folder removed or moved away is not always reported (under wine never): looked at.
        // Removed while we hold it, it waits for us to let go ("delete pending").
        for (auto& watched : folders_) {
            if (watched->handle == INVALID_HANDLE_VALUE) continue;
            FILE_STANDARD_INFO info{};
            const bool pendingDelete = GetFileInformationByHandleEx(
                                           watched->handle, FileStandardInfo, &info, sizeof info) &&
                                       info.DeletePending;
            if (pendingDelete ||
                GetFileAttributesW(watched->folder.c_str()) == INVALID_FILE_ATTRIBUTES) {
                Gone(*watched, changes);
            }
        }
        return changes;
    }

  private:
    bool Arm(Watched& watched) {
        watched.overlapped = OVERLAPPED{};
        watched.pending =
            ReadDirectoryChangesW(watched.handle, watched.buffer.data(),
                                  static_cast<DWORD>(watched.buffer.size()), FALSE, kChanges,
                                  nullptr, &watched.overlapped, nullptr) != FALSE;
        return watched.pending;
    }

    // The folder itself was removed or moved away: watched no more. A read still pending
    // completes, cancelled, into the buffer, which stays until the watch ends.
    static void Gone(Watched& watched, std::vector<FolderChange>& changes) {
        if (watched.handle == INVALID_HANDLE_VALUE) return;
        CancelIoEx(watched.handle, nullptr);
        CloseHandle(watched.handle);
        watched.handle = INVALID_HANDLE_VALUE;
        changes.push_back({watched.folder, {}, false, true});
    }

    static void Collect(const Watched& watched, std::vector<FolderChange>& changes) {
        for (size_t at = 0;;) {
            const auto* event =
                reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(watched.buffer.data() + at);
            const std::wstring name(event->FileName, event->FileNameLength / sizeof(wchar_t));
            std::error_code error;
            const bool isFolder = event->Action != FILE_ACTION_REMOVED &&
                                  event->Action != FILE_ACTION_RENAMED_OLD_NAME &&
                                  std::filesystem::is_directory(watched.folder / name, error);
            changes.push_back({watched.folder, Utf8(name.data(), name.size()), isFolder});
            if (event->NextEntryOffset == 0) break;
            at += event->NextEntryOffset;
        }
    }

    HANDLE port_;
    std::vector<std::unique_ptr<Watched>> folders_;
};

}  // namespace

std::unique_ptr<FolderWatch> MakeFolderWatch() { return std::make_unique<DirectoryChangesWatch>(); }

}  // namespace txrv
