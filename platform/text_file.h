#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace txrv {

// A text file read line by line: a line ends at a carriage return, a line feed
// right after it belongs to that line end, and a Ctrl-Z byte ends the file.
// Every failure throws IoError.
class TextFileReader {
  public:
    // Opens the file (a Windows-1250 name relative to the working directory); throws IoError.
    explicit TextFileReader(std::string_view name);
    // Opens the file, or gives nullptr when it cannot be opened (a folder cannot).
    static std::unique_ptr<TextFileReader> OpenQuietly(std::string_view name);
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
    struct Quiet {};
    TextFileReader(std::string_view name, Quiet);
    // The next byte without taking it, or -1 at the end (the real end or Ctrl-Z).
    int Peek();

    int fd_ = -1;
    bool ended_ = false;
    std::string buffer_;
    size_t position_ = 0;
};

// Creates the file, or empties it if it exists, writes the text and closes it;
// throws IoError on any failure.
void WriteTextFile(std::string_view name, std::string_view text);

}  // namespace txrv
