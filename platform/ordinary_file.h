#pragma once

// Ordinary files read block by block: the part of the text-file and ledger readers that
// differs between systems. A file is held by its descriptor.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace txrv {

// Whether an open goes through a symbolic link (a reparse point on Windows) or refuses it.
enum class Links { kFollow, kRefuse };

// Opens an ordinary file for reading only, shared with the programs that write it. A folder,
// FIFO or device is refused as "File access denied" without waiting for a writer. Gives -1
// and the I/O error code (io_error.h) in `error` when it cannot.
int OpenOrdinaryFileForReading(const std::filesystem::path& file, int& error,
                               Links links = Links::kFollow);

// The size of the open file in bytes; throws IoError.
std::uint64_t SizeOfFile(int fd);

// What tells one state of a file's contents from another, as the system keeps it.
struct FileState {
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // the last change of the contents, in the system's own ticks
    bool operator==(const FileState&) const = default;
};

// The size and last modification of the open file; throws IoError.
FileState StateOfFile(int fd);

// Moves to the offset from the start; throws IoError.
void SeekFile(int fd, std::uint64_t offset);

// Reads up to size bytes, fewer only at the end of the file; throws IoError.
std::size_t ReadFromFile(int fd, void* buffer, std::size_t size);

// Closes the file; throws IoError when the system reports a failure (the file is closed
// either way).
void CloseFile(int fd);

// Closes the file and ignores any failure: for the ways out of an error.
void CloseFileQuietly(int fd);

}  // namespace txrv
