#include "platform/ordinary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/io_error.h"

namespace txrv {

int OpenOrdinaryFileForReading(const std::filesystem::path& file, int& error, Links links) {
    // O_NONBLOCK: the open of a FIFO must not wait for a writer; only an ordinary
    // file is read (a link to a device such as /dev/zero would never end).
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC |
                                            (links == Links::kRefuse ? O_NOFOLLOW : 0));
    if (fd < 0) {
        error = IoError::FromErrno(file).code();
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = IoCodeFromErrno(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        error = kIoAccessDenied;
        return -1;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

std::uint64_t SizeOfFile(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) throw IoError::FromErrno();
    return static_cast<std::uint64_t>(info.st_size);
}

FileState StateOfFile(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) throw IoError::FromErrno();
    return {static_cast<std::uint64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

void SeekFile(int fd, std::uint64_t offset) {
    if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) throw IoError::FromErrno();
}

std::size_t ReadFromFile(int fd, void* buffer, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, bytes + done, size - done);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            throw IoError::FromErrno();
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void CloseFile(int fd) {
    // Don't retry close on EINTR: the descriptor is gone either way.
    if (::close(fd) != 0 && errno != EINTR) throw IoError::FromErrno();
}

void CloseFileQuietly(int fd) { ::close(fd); }

}  // namespace txrv
