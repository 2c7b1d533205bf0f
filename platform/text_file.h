#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace txrv {

// A text file read line by line: a line ends at a carriage return, a line feed
// right after it belongs to that line end, and a Ctrl-Z byte ends the file.
// Only an ordinary file opens (a folder, FIFO or device is "File access denied"),
// and a line is cut at kMaxLineLength bytes, so neither time nor memory depends
// on anything but the file's size. Every failure throws IoError.
class TextFileReader {
  public:
    // The longest line kept; the rest of a longer line is skipped unread into memory.
    static constexpr std::size_t kMaxLineLength = 64 * 1024;

    // Opens the file (a path on disk, found in another letter case as ResolveCase
    // finds it); throws IoError.
    explicit TextFileReader(const std::filesystem::path& file);
    // Opens the file, or gives nullptr when it cannot be opened.
    static std::unique_ptr<TextFileReader> OpenQuietly(const std::filesystem::path& file);
    // The same for a file that a symbolic link must not lead out of the folder it is named
    // in: throws LinkOutOfFolder when one does (link_reach.h).
    static std::unique_ptr<TextFileReader> OpenQuietlyInFolder(const std::filesystem::path& file);
    ~TextFileReader();
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    // The next line without its line end, and skips the line end; at the end, an empty line.
    std::string ReadLine();
    // True when nothing but a Ctrl-Z, or nothing at all, is left.
    bool AtEnd();
    // Closes the file; throws IoError when the system reports a failure.
    void Close();

  private:
    TextFileReader() = default;
    // The next byte without taking it, or -1 at the end (the real end or Ctrl-Z).
    int Peek();
    // Skips what is left of a line cut at the cap, up to its line end.
    void SkipRestOfCutLine();

    int fd_ = -1;
    bool ended_ = false;
    bool cut_ = false;  // the last line was cut: its rest is still to be skipped
    std::string buffer_;
    size_t position_ = 0;
};

// Puts a file of that text under the name (a path on disk, found in another letter case as
// ResolveCase finds it) as a NewFile: a new file renamed over the old one, which keeps its
// mode; another name of the old file keeps the old text. A symbolic link is refused, nor is
// anything but an ordinary file replaced. Throws IoError on a failure of the system,
// std::runtime_error for a link.
void WriteTextFile(const std::filesystem::path& file, std::string_view text);

}  // namespace txrv
