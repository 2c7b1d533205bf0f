#include "ledger/reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/link_reach.h"

namespace txrv {

LedgerFile::LedgerFile(const std::filesystem::path& file) {
    // Read-only: the reader never writes, and a ledger without write permission
    // must still be readable. Other programs keep full access meanwhile.
    // O_NONBLOCK: the open of a FIFO must not wait for a writer; only an ordinary
    // file is read (a link to a device such as /dev/zero would never end).
    fd_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw IoError::FromErrno(file);
    struct stat info;
    if (::fstat(fd_, &info) != 0) {
        const IoError error = IoError::FromErrno();
        ::close(fd_);
        throw error;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd_);
        throw IoError(kIoAccessDenied);
    }
    try {
        // A firm's ledger linked to another client's file is not this firm's.
        RefuseLinkOutOfWorkingDirectory(fd_, file);
    } catch (...) {
        ::close(fd_);
        throw;
    }
    size_ = static_cast<std::uint64_t>(info.st_size);
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

LedgerFile::~LedgerFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t LedgerFile::Read(unsigned char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd_, buffer + done, size - done);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            throw IoError::FromErrno();
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void LedgerFile::Close() {
    const int fd = fd_;
    fd_ = -1;
    // Don't retry close on EINTR: the descriptor is gone either way.
    if (::close(fd) != 0 && errno != EINTR) throw IoError::FromErrno();
}

}  // namespace txrv
