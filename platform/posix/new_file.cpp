/*
 * Replaces a file in one step: the bytes go into a file in a fresh private folder beside the
 * target, and Commit flushes it, closes it and renames it over the target. Until that rename the
 * old file is untouched. Commit comes last and only once, as it gives up the descriptor.
 */
#include "platform/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/io_error.h"
#include "platform/ordinary_file.h"

namespace txrv {
namespace {

namespace fs = std::filesystem;

// The name of the file inside the private folder; the folder alone is unpredictable.
constexpr const char* kInside = "new";

// The mask can be read only by setting it, so the second call puts the old one back. A mask of 027
// gives 0666 & ~027 = 0640.
mode_t UsersNewFileMode() {
    const mode_t mask = umask(022);
    umask(mask);
    return 0666 & ~mask;
}

// Writes every byte; throws IoError.
void WriteAll(int fd, const char* data, size_t size) {
    for (size_t done = 0; done < size;) {
        const ssize_t put = write(fd, data + done, size - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            throw IoError::FromErrno();
        }
        // write may take fewer bytes than asked; the next round goes on after them.
        done += static_cast<size_t>(put);
    }
}

}  // namespace

PrivateFolderBeside::PrivateFolderBeside(const fs::path& target) : target_(target) {
    // Beside the target means on the same file system as a rule, which rename needs. mkdtemp fills
    // in the X's in the string itself.
    std::string pattern =
        (target.parent_path() / (std::string(kOurTemporaryPrefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw IoError::FromErrno(target);
    folder_ = pattern;
}

PrivateFolderBeside::~PrivateFolderBeside() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);  // never follows a link inside
}

void PrivateFolderBeside::MoveOver(const fs::path& name) const {
    if (rename((folder_ / name).c_str(), target_.c_str()) != 0) throw IoError::FromErrno(target_);
}

NewFile::NewFile(const fs::path& target) : folder_(target) {
    const int fd = open((folder_.Path() / kInside).c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw IoError::FromErrno();
    handle_ = fd;
    open_ = true;
    struct stat old {};
    // lstat, so that a link's target does not lend its mode. fchmod then sets the mode exactly,
    // where open would have applied the umask.
    const mode_t mode = lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)
                            ? old.st_mode & 0777
                            : UsersNewFileMode();
    if (fchmod(fd, mode) != 0) throw IoError::FromErrno();
}

NewFile::~NewFile() {
    // Runs before folder_ is destroyed, so the file is closed when its folder is removed.
    if (open_) close(static_cast<int>(handle_));
}

void NewFile::Write(std::string_view bytes) {
    WriteAll(static_cast<int>(handle_), bytes.data(), bytes.size());
}

void NewFile::CopyOf(int fd) {
    char buffer[1 << 16];
    while (const size_t got = ReadFromFile(fd, buffer, sizeof buffer)) {
        WriteAll(static_cast<int>(handle_), buffer, got);
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || fchmod(static_cast<int>(handle_), info.st_mode & 07777) != 0) {
        throw IoError::FromErrno();
    }
    // The same modification time: the office takes another one for a change by someone else.
    const timespec times[2] = {info.st_atim, info.st_mtim};
    // Comes after the last write, since a later one would move the modification time again.
    if (futimens(static_cast<int>(handle_), times) != 0) throw IoError::FromErrno();
}

void NewFile::Commit() {
    const int fd = static_cast<int>(handle_);
    // Cleared first, so that the destructor does not close the descriptor again when a step below
    // throws.
    open_ = false;
    // The data must reach the disk before the rename, or a crash could leave the name on an
    // incomplete file.
    if (fsync(fd) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        throw IoError::FromErrno();
    }
    if (close(fd) != 0 && errno != EINTR) throw IoError::FromErrno();
    folder_.MoveOver(kInside);
}

bool GiveOurFileTheUsersMode(const fs::path& file) {
    // O_NONBLOCK: a FIFO put there must not hold us.
    const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    // Checked and changed through one descriptor, so a file swapped in under the name meanwhile is
    // not touched. A link count above 1 means the file has another name too, and it is left alone.
    const bool ours = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
                      info.st_nlink == 1;
    const bool done = ours && fchmod(fd, UsersNewFileMode()) == 0;
    close(fd);
    return done;
}

}  // namespace txrv
