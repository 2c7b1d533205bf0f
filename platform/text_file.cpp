#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "i18n/tr.h"
#include "platform/io_error.h"
#include "platform/link_reach.h"
#include "platform/native_path.h"

namespace txrv {
namespace {

constexpr char kCtrlZ = 0x1A;
constexpr size_t kReadSize = 64 * 1024;

// Closes fd and sets errno to err; gives -1.
int CloseWithError(int fd, int err) {
    close(fd);
    errno = err;
    return -1;
}

// Opens for reading; -1 with errno set on failure. Only an ordinary file opens, and
// O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
int OpenForReading(const std::filesystem::path& file) {
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0) return CloseWithError(fd, errno);
    if (!S_ISREG(st.st_mode)) return CloseWithError(fd, EACCES);
    return fd;
}

}  // namespace

TextFileReader::TextFileReader(const std::filesystem::path& file) {
    const std::filesystem::path resolved = ResolveCase(file);
    fd_ = OpenForReading(resolved);
    if (fd_ < 0) throw IoError::FromErrno(resolved);
}

TextFileReader::TextFileReader(const std::filesystem::path& file, Quiet)
    : fd_(OpenForReading(ResolveCase(file))) {}

std::unique_ptr<TextFileReader> TextFileReader::OpenQuietly(const std::filesystem::path& file) {
    std::unique_ptr<TextFileReader> reader(new TextFileReader(file, Quiet{}));
    if (reader->fd_ < 0) return nullptr;
    return reader;
}

std::unique_ptr<TextFileReader> TextFileReader::OpenQuietlyInWorkingDirectory(
    const std::filesystem::path& file) {
    std::unique_ptr<TextFileReader> reader = OpenQuietly(file);
    if (reader) RefuseLinkOutOfWorkingDirectory(reader->fd_, file);
    return reader;
}

TextFileReader::~TextFileReader() {
    if (fd_ >= 0) close(fd_);
}

int TextFileReader::Peek() {
    if (ended_) return -1;
    if (position_ == buffer_.size()) {
        if (fd_ < 0) throw IoError(kIoAccessDenied);
        buffer_.resize(kReadSize);
        ssize_t got;
        do {
            got = read(fd_, buffer_.data(), buffer_.size());
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            buffer_.clear();
            throw IoError::FromErrno();
        }
        buffer_.resize(static_cast<size_t>(got));
        position_ = 0;
        if (got == 0) {
            ended_ = true;
            return -1;
        }
    }
    if (buffer_[position_] == kCtrlZ) {
        ended_ = true;
        return -1;
    }
    return static_cast<unsigned char>(buffer_[position_]);
}

void TextFileReader::SkipRestOfCutLine() {
    if (!cut_) return;
    cut_ = false;
    // A block at a time: the rest of a line may be as long as the file.
    for (int c = Peek(); c >= 0 && c != '\r'; c = Peek()) {
        const char* begin = buffer_.data() + position_;
        const size_t left = buffer_.size() - position_;
        const auto* cr = static_cast<const char*>(std::memchr(begin, '\r', left));
        const auto* end = static_cast<const char*>(
            std::memchr(begin, kCtrlZ, cr != nullptr ? static_cast<size_t>(cr - begin) : left));
        const char* stop = end != nullptr ? end : cr;
        position_ = stop != nullptr ? static_cast<size_t>(stop - buffer_.data()) : buffer_.size();
    }
    if (Peek() == '\r') {
        ++position_;
        if (Peek() == '\n') ++position_;
    }
}

std::string TextFileReader::ReadLine() {
    SkipRestOfCutLine();
    std::string line;
    int c = Peek();
    for (; c >= 0 && c != '\r' && line.size() < kMaxLineLength; c = Peek()) {
        line.push_back(static_cast<char>(c));
        ++position_;
    }
    if (c == '\r') {
        ++position_;
        if (Peek() == '\n') ++position_;
    } else if (c >= 0) {
        // Skipped only when more is read, so a caller that wants one line reads no further.
        cut_ = true;
    }
    return line;
}

bool TextFileReader::AtEnd() {
    SkipRestOfCutLine();
    return Peek() < 0;
}

void TextFileReader::Close() {
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    // Don't retry close on EINTR: the descriptor is gone either way.
    if (close(fd) != 0 && errno != EINTR) throw IoError::FromErrno();
}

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
