#pragma once

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "ledger/record.h"
#include "platform/io_error.h"

namespace txrv {

// A ledger file opened read-only (shared with any program that writes it), read
// in blocks of whole records. Throws IoError on every failure.
class LedgerFile {
  public:
    // Records per block: 1 MiB rounded down to whole records.
    static constexpr std::size_t kBlockRecords = (1 << 20) / kLedgerRecordSize;
    static constexpr std::size_t kBlockSize = kBlockRecords * kLedgerRecordSize;

    // Opens the existing file at `file` (a path on disk) for reading.
    explicit LedgerFile(const std::filesystem::path& file);
    // Closes the file if Close() was not called; never throws.
    ~LedgerFile();
    LedgerFile(const LedgerFile&) = delete;
    LedgerFile& operator=(const LedgerFile&) = delete;

    // Reads up to `size` bytes into `buffer`; fewer only at the end of the file.
    std::size_t Read(unsigned char* buffer, std::size_t size);
    // Closes the file, throwing IoError when the system reports an error.
    void Close();

  private:
    int fd_ = -1;
};

// Reads the ledger at `file` (a path on disk; NativePath turns a program's name
// such as firm + "\\" + ledger into one) from the first record to the last
// and calls handler(LedgerRecord& record, bool codeIsNew) once per record in file
// order. The record is the handler's own copy; codeIsNew is set when its Code
// differs from the previous record's (always for the first record). Throws
// IoError on any file error: "Read beyond end of file" for an empty file before
// any record, and for a trailing partial record after every whole record was
// handled. Exceptions of the handler pass through. Memory does not grow with
// the file.
template <typename Handler>
void ReadLedger(const std::filesystem::path& file, Handler&& handler) {
    LedgerFile ledger(file);
    const std::unique_ptr<unsigned char[]> block(new unsigned char[LedgerFile::kBlockSize]);
    // PreviousCode: a length above 25 starts it equal to no code, not even the empty one.
    unsigned char previous[1 + kCodeCapacity] = {};
    std::size_t previousLength = kCodeCapacity + 1;
    bool anyRecord = false;
    for (;;) {
        const std::size_t got = ledger.Read(block.get(), LedgerFile::kBlockSize);
        const std::size_t whole = got - got % kLedgerRecordSize;
        for (std::size_t at = 0; at < whole; at += kLedgerRecordSize) {
            const unsigned char* bytes = block.get() + at;
            LedgerRecord record = DecodeLedgerRecord(bytes);
            const std::size_t length = record.Code.size();
            const bool codeIsNew =
                length != previousLength || std::memcmp(previous, bytes + kCodeOffset, length) != 0;
            if (codeIsNew) {
                std::memcpy(previous, bytes + kCodeOffset, kCodeCapacity);
                previousLength = length;
            }
            handler(record, codeIsNew);
        }
        anyRecord = anyRecord || whole > 0;
        if (got < LedgerFile::kBlockSize) {
            if (got != whole || !anyRecord) throw IoError(kIoReadBeyondEnd);
            break;
        }
    }
    ledger.Close();
}

}  // namespace txrv
