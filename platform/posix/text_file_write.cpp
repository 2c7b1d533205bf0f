#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "i18n/tr.h"
#include "platform/io_error.h"
#include "platform/native_path.h"
#include "platform/text_file.h"

namespace txrv {
namespace {

// Closes fd and sets errno to err; gives -1.
int CloseWithError(int fd, int err) {
    close(fd);
    errno = err;
    return -1;
}

}  // namespace

void WriteTextFile(const std::filesystem::path& file, std::string_view text) {
    const std::filesystem::path resolved = ResolveCase(file);
    // Not truncated at the open: only once it is known to be an ordinary file.
    const int fd =
        open(resolved.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0 && errno == ELOOP) {
        throw std::runtime_error(
            i18n::Tr("{1} to dowiązanie (skrót) do innego pliku; nie "
                     "zapisuję przez nie",
                     ProgramName(resolved)));
    }
    if (fd < 0) throw IoError::FromErrno(resolved);
    const auto fail = [fd](int err) {
        CloseWithError(fd, err);
        return IoError::FromErrno();
    };
    struct stat st {};
    if (fstat(fd, &st) != 0) throw fail(errno);
    if (!S_ISREG(st.st_mode)) throw fail(EACCES);
    if (ftruncate(fd, 0) != 0) throw fail(errno);
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw fail(errno);
        }
        written += static_cast<size_t>(n);
    }
    if (close(fd) != 0 && errno != EINTR) throw IoError::FromErrno();
}

}  // namespace txrv
