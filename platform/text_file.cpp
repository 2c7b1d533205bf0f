/*
 * Reads a text file block by block and hands it out in lines. Peek alone refills buffer_ and
 * recognises the end; the other methods move position_ within the block it loaded. A line over the
 * cap sets cut_, and the next ReadLine or AtEnd first skips its rest. Once set, ended_ stays set,
 * so nothing after a Ctrl-Z is read.
 */
#include "platform/text_file.h"

#include <cstring>

#include "platform/io_error.h"
#include "platform/link_reach.h"
#include "platform/native_path.h"
#include "platform/ordinary_file.h"

namespace txrv {
namespace {

constexpr char kCtrlZ = 0x1A;
constexpr size_t kReadSize = 64 * 1024;

}  // namespace

TextFileReader::TextFileReader(const std::filesystem::path& file) {
    int error = 0;
    fd_ = OpenOrdinaryFileForReading(ResolveCase(file), error);
    if (fd_ < 0) throw IoError(error);
}

std::unique_ptr<TextFileReader> TextFileReader::OpenQuietly(const std::filesystem::path& file) {
    // make_unique cannot reach the private constructor.
    std::unique_ptr<TextFileReader> reader(new TextFileReader());
    int error = 0;
    reader->fd_ = OpenOrdinaryFileForReading(ResolveCase(file), error);
    if (reader->fd_ < 0) return nullptr;
    return reader;
}

std::unique_ptr<TextFileReader> TextFileReader::OpenQuietlyInFolder(
    const std::filesystem::path& file) {
    std::unique_ptr<TextFileReader> reader(new TextFileReader());
    int error = 0;
    reader->fd_ = OpenOrdinaryFileInFolder(ResolveCase(file), error);
    if (reader->fd_ < 0) return nullptr;
    return reader;
}

TextFileReader::~TextFileReader() {
    if (fd_ >= 0) CloseFileQuietly(fd_);
}

int TextFileReader::Peek() {
    if (ended_) return -1;
    if (position_ == buffer_.size()) {
        // After Close, the bytes already in the buffer can still be read; only a refill fails.
        if (fd_ < 0) throw IoError(kIoAccessDenied);
        buffer_.resize(kReadSize);
        size_t got;
        try {
            got = ReadFromFile(fd_, buffer_.data(), buffer_.size());
        } catch (...) {
            buffer_.clear();
            throw;
        }
        buffer_.resize(got);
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
    // Through unsigned char, a byte such as 0xB9 gives 185; as a signed char it would be negative
    // and pass for the end.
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
        // A Ctrl-Z counts only before the carriage return, so only that stretch is searched. With
        // neither found, the whole block is passed over and Peek loads the next.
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
    // A line of exactly 65536 bytes is not cut: the last Peek already shows its carriage return. A
    // line feed alone does not end a line and stays in the text.
    for (; c >= 0 && c != '\r' && line.size() < kMaxLineLength; c = Peek()) {
        line.push_back(static_cast<char>(c));
        ++position_;
    }
    if (c == '\r') {
        ++position_;
        // Peek may load the next block here, so a line feed split from its carriage return is
        // still taken with it.
        if (Peek() == '\n') ++position_;
    } else if (c >= 0) {
        // Skipped only when more is read, so a caller that wants one line reads no further.
        cut_ = true;
    }
    return line;
}

bool TextFileReader::AtEnd() {
    // The rest of a cut line is not another line, so it must go before the end is judged.
    SkipRestOfCutLine();
    return Peek() < 0;
}

void TextFileReader::Close() {
    if (fd_ < 0) return;
    const int fd = fd_;
    // Cleared before CloseFile can throw, so the destructor does not close the number a second
    // time.
    fd_ = -1;
    CloseFile(fd);
}

}  // namespace txrv
