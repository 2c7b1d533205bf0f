#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/io_error.h"
#include "platform/native_path.h"

namespace txrv {
namespace {

constexpr char kCtrlZ = 0x1A;

// Opens for reading; -1 with errno set on failure. A folder does not open as a file.
int OpenForReading(std::string_view name) {
    const int fd = open(NativePath(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

}  // namespace

TextFileReader::TextFileReader(std::string_view name) : fd_(OpenForReading(name)) {
    if (fd_ < 0) throw IoError::FromErrno();
}

TextFileReader::TextFileReader(std::string_view name, Quiet) : fd_(OpenForReading(name)) {}

std::unique_ptr<TextFileReader> TextFileReader::OpenQuietly(std::string_view name) {
    std::unique_ptr<TextFileReader> reader(new TextFileReader(name, Quiet{}));
    if (reader->fd_ < 0) return nullptr;
    return reader;
}

TextFileReader::~TextFileReader() {
    if (fd_ >= 0) close(fd_);
}

int TextFileReader::Peek() {
    if (ended_) return -1;
    if (position_ == buffer_.size()) {
        if (fd_ < 0) throw IoError(kIoAccessDenied);
        buffer_.resize(4096);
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

std::string TextFileReader::ReadLine() {
    std::string line;
    for (int c = Peek(); c >= 0 && c != '\r'; c = Peek()) {
        line.push_back(static_cast<char>(c));
        ++position_;
    }
    if (Peek() == '\r') {
        ++position_;
        if (Peek() == '\n') ++position_;
    }
    return line;
}

bool TextFileReader::AtEnd() { return Peek() < 0; }

void TextFileReader::Close() {
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    // Don't retry close on EINTR: the descriptor is gone either way.
    if (close(fd) != 0 && errno != EINTR) throw IoError::FromErrno();
}

void WriteTextFile(std::string_view name, std::string_view text) {
    const int fd = open(NativePath(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw IoError::FromErrno();
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            close(fd);
            errno = err;
            throw IoError::FromErrno();
        }
        written += static_cast<size_t>(n);
    }
    if (close(fd) != 0 && errno != EINTR) throw IoError::FromErrno();
}

}  // namespace txrv
