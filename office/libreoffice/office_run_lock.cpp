/*
 * Lets one run at a time use an office, by an exclusive flock on its stamp file that is tried
 * again until it succeeds, the limit passes or the hook gives up. HoldOfficeRunLock shares one
 * such lock per office number among the callers in this process, and the last to let go releases
 * it. The file's modification time doubles as the mark of last use, set on release and by
 * TouchOfficeRunStamp.
 */
#include "office/libreoffice/office_run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "i18n/tr.h"
#include "office/libreoffice/office_process.h"
#include "office/libreoffice/private_folder.h"
#include "office/office_number.h"
#include "office/spreadsheet.h"

namespace txrv::office {

OfficeRunLock::OfficeRunLock(std::chrono::milliseconds limit, const OfficeWaitHook& onWait) {
    std::filesystem::path file;
    try {
        EnsurePrivateFolder(OfficeProfileDir());
        file = OfficeRunStamp();
    } catch (const std::runtime_error& e) {
        throw SpreadsheetError(e.what());
    }
    // O_CLOEXEC matters for the lock itself: a program started from here that inherited the
    // descriptor would keep the flock after our close.
    fd_ = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd_ < 0) {
        throw SpreadsheetError(i18n::Tr("Cannot make the lock file {1}: {2}", file.string(),
                                        i18n::SystemErrorText(errno)));
    }
    // Whole seconds, cut and not rounded: a limit of 1500 ms is told as 1.
    const std::string seconds =
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count());
    const std::string waitingFor = i18n::Tr(
        "Waiting for another TXRV run to end: it is using LibreOffice (connection {1}; at most "
        "{2} s)",
        OfficePipeName(), seconds);
    bool told = false;
    // However the wait ends, whoever was told hears that it is over.
    const auto over = [&] {
        if (told) onWait("");
    };
    const auto until = std::chrono::steady_clock::now() + limit;
    // The lock is tried before the clock is read, so a limit of zero still gets one attempt.
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // Kept first, since close and the hook may change errno. Each throw here closes the
            // file by hand: the destructor does not run for a constructor that throws.
            const int error = errno;
            close(fd_);
            over();
            throw SpreadsheetError(
                i18n::Tr("Cannot lock {1}: {2}", file.string(), i18n::SystemErrorText(error)));
        }
        if (std::chrono::steady_clock::now() >= until) {
            close(fd_);
            over();
            throw OfficeNotAnswering(
                i18n::Tr("Another TXRV run is using LibreOffice (connection {1}) and has not "
                         "ended within {2} s; try again when it has ended",
                         OfficePipeName(), seconds));
        }
        if (onWait) {
            told = true;
            if (!onWait(waitingFor)) {
                close(fd_);
                over();
                throw OfficeNotAnswering(
                    i18n::Tr("The wait for another TXRV run using LibreOffice was given up"));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    over();
}

OfficeRunLock::~OfficeRunLock() {
    if (fd_ < 0) return;
    // Stamped before the close, while the lock still keeps other runs out.
    futimens(fd_, nullptr);  // the office's watcher counts its idle time from here
    close(fd_);              // releases the lock
}

void TouchOfficeRunStamp() {
    try {
        utimensat(AT_FDCWD, OfficeRunStamp().c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
    } catch (const std::runtime_error&) {
        // No profile folder to touch in: whatever needs it says so.
    }
}

std::shared_ptr<const OfficeRunLock> HoldOfficeRunLock(std::chrono::milliseconds limit,
                                                       const OfficeWaitHook& onWait) {
    static std::mutex guard;
    // Per office of a pool: each has its own lock file.
    static std::map<int, std::weak_ptr<const OfficeRunLock>> held;
    const std::lock_guard lock(guard);
    std::weak_ptr<const OfficeRunLock>& mine = held[CurrentOfficeNumber()];
    if (auto current = mine.lock()) return current;
    // The guard stays held during this wait: a second thread opening the file itself would be
    // refused by flock, even within one process. If the constructor throws, the entry stays empty
    // and the next call tries anew.
    auto fresh = std::make_shared<const OfficeRunLock>(limit, onWait);
    mine = fresh;
    return fresh;
}

}  // namespace txrv::office
