#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ledger/ledger_error.h"
#include "ledger/read_progress.h"
#include "ledger/record.h"
#include "platform/io_error.h"
#include "platform/ordinary_file.h"

namespace txrv {

// A ledger file opened read-only (shared with any program that writes it), read
// in blocks of whole records. Throws IoError on every failure.
class LedgerFile {
  public:
    // Records per block: 256 KiB rounded down to whole records. Of 64 KiB, 256 KiB and
    // 1 MiB, this one added a ledger in the page cache up in the least processor time
    // (txrv-bench-ledger).
    static constexpr std::size_t kBlockRecords = (256 << 10) / kLedgerRecordSize;
    static constexpr std::size_t kBlockSize = kBlockRecords * kLedgerRecordSize;

    // Opens the existing ordinary file at `file` (a path on disk) for reading; throws
    // LinkOutOfFolder when a link leads it out of the folder it is named in.
    explicit LedgerFile(const std::filesystem::path& file);
    // Closes the file if Close() was not called; never throws.
    ~LedgerFile();
    LedgerFile(const LedgerFile&) = delete;
    LedgerFile& operator=(const LedgerFile&) = delete;

    // Reads up to `size` bytes into `buffer`; fewer only at the end of the file.
    std::size_t Read(unsigned char* buffer, std::size_t size);
    // Closes the file, throwing IoError when the system reports an error.
    void Close();
    // The file's size when it was opened.
    std::uint64_t Size() const { return opened_.size; }
    // Whether the file's size or last modification is not what it was when it was opened: a
    // program wrote it meanwhile. Throws IoError.
    bool Changed() const;

  private:
    int fd_ = -1;
    FileState opened_;
};

// The buffer a read fills block by block. A read makes its own unless handed one; a
// caller that reads many ledgers, one after another, may keep one for all of them.
class LedgerBlock {
  public:
    LedgerBlock() : bytes_(new unsigned char[LedgerFile::kBlockSize]) {}
    unsigned char* data() { return bytes_.get(); }

  private:
    std::unique_ptr<unsigned char[]> bytes_;
};

namespace detail {

// For each code length, the bits of the bytes 1 to length among the record's
// first 32 bytes, as four little-endian words.
inline constexpr auto kCodeMasks = [] {
    static_assert(1 + kCodeCapacity <= 32);
    std::array<std::array<std::uint64_t, 4>, kCodeCapacity + 1> masks{};
    for (std::size_t length = 0; length <= kCodeCapacity; ++length) {
        for (std::size_t byte = 1; byte <= length; ++byte) {
            masks[length][byte / 8] |= std::uint64_t{0xFF} << (8 * (byte % 8));
        }
    }
    return masks;
}();

// PreviousCode, kept as the first 32 bytes of the record it came from so that a
// comparison is a few word operations instead of a call per record.
class PreviousCodeCache {
  public:
    // Whether the code of the record at `bytes` differs from the cached one; if so,
    // it becomes the cached one.
    bool Replace(const unsigned char* bytes, std::size_t length) {
#if defined(__SSE2__)
        // A bit for each of the 32 bytes that is the same in both, in a few vector operations.
        const auto* const at = reinterpret_cast<const __m128i*>(bytes);
        auto* const cached = reinterpret_cast<__m128i*>(words_);
        const __m128i low = _mm_loadu_si128(at);
        auto same = static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(low, _mm_loadu_si128(cached))));
        const std::uint32_t codeBytes = (std::uint32_t{2} << length) - 2;  // bytes 1 to length
        // Most codes end within the first 16 bytes.
        if (length >= 16) {
            same |= static_cast<std::uint32_t>(_mm_movemask_epi8(
                        _mm_cmpeq_epi8(_mm_loadu_si128(at + 1), _mm_loadu_si128(cached + 1))))
                    << 16;
        }
        if ((~same & codeBytes) == 0 && length == length_) return false;
        _mm_storeu_si128(cached, low);
        _mm_storeu_si128(cached + 1, _mm_loadu_si128(at + 1));
        length_ = length;
        return true;
#else
        const auto& mask = kCodeMasks[length];
        std::uint64_t differ = 0;
        for (int k = 0; k < 4; ++k) {
            std::uint64_t word;
            std::memcpy(&word, bytes + 8 * k, sizeof word);
            differ |= (word ^ words_[k]) & mask[k];
        }
        if (differ == 0 && length == length_) return false;
        std::memcpy(words_, bytes, sizeof words_);
        length_ = length;
        return true;
#endif
    }

  private:
    std::uint64_t words_[4] = {};
    // Longer than any code: the first record's code is always new, even an empty one.
    std::size_t length_ = kCodeCapacity + 1;
};

}  // namespace detail

// The loop under ReadLedger, for the totals' own loops: calls handler(const unsigned char*
// records, std::size_t count) once per block read, with the block's `count` whole records of
// 250 bytes (valid only during the call), in file order; in all else as ReadLedger. A handler
// that takes a block at once may go over it more than once.
template <typename Handler>
void ReadLedgerBlocks(const std::filesystem::path& file, Handler&& handler, LedgerBlock& block) {
    LedgerFile ledger(file);
    bool anyRecord = false;
    std::uint64_t done = 0;
    ReportReadProgress(file, done, ledger.Size());
    for (;;) {
        const std::size_t got = ledger.Read(block.data(), LedgerFile::kBlockSize);
        done += got;
        ReportReadProgress(file, done, ledger.Size());
        const std::size_t count = got / kLedgerRecordSize;
        handler(static_cast<const unsigned char*>(block.data()), count);
        anyRecord = anyRecord || count > 0;
        if (got < LedgerFile::kBlockSize) {
            // A partial record may be one the bookkeeping program is writing now.
            if (ledger.Changed()) throw LedgerChanged(file);
            if (got != count * kLedgerRecordSize || !anyRecord) throw IoError(kIoReadBeyondEnd);
            break;
        }
    }
    ledger.Close();
}

// Reads the ledger at `file` (a path on disk, as the firm folder lists it)
// from the first record to the last
// and calls handler(LedgerRecord& record, bool codeIsNew) once per record in file
// order. The record is the handler's own copy; codeIsNew is set when its Code
// differs from the previous record's (always for the first record). Throws
// IoError on any file error: "Read beyond end of file" for an empty file before
// any record, and for a trailing partial record after every whole record was
// handled. Throws LedgerChanged, after the last record was handled, when the file changed
// while it was read: what was handled may mix two states of it (see ReadSteadily).
// Exceptions of the handler pass through. Memory does not grow with
// the file. The reads go through `block`. The thread's ReadObserver, if any, hears of
// the start and of every block, and may end the read by throwing.
template <typename Handler>
void ReadLedger(const std::filesystem::path& file, Handler&& handler, LedgerBlock& block) {
    detail::PreviousCodeCache previousCode;
    ReadLedgerBlocks(
        file,
        [&](const unsigned char* records, std::size_t count) {
            for (std::size_t k = 0; k < count; ++k) {
                const unsigned char* bytes = records + k * kLedgerRecordSize;
                LedgerRecord record = DecodeLedgerRecord(bytes);
                handler(record, previousCode.Replace(bytes, record.Code.size()));
            }
        },
        block);
}

// The same through a block of its own.
template <typename Handler>
void ReadLedger(const std::filesystem::path& file, Handler&& handler) {
    LedgerBlock block;
    ReadLedger(file, std::forward<Handler>(handler), block);
}

// How many times in all a ledger that changes while it is read is read.
inline constexpr int kLedgerReads = 3;

// Runs `read`, a whole read of a ledger into state of its own, and gives what it gives.
// While the ledger changed during it (LedgerChanged), runs it again, kLedgerReads times in
// all, and then lets the last LedgerChanged out: nothing is made of a read that saw two
// states of the file.
template <typename Read>
auto ReadSteadily(Read&& read) -> decltype(read()) {
    for (int reads = 1;; ++reads) {
        try {
            return read();
        } catch (const LedgerChanged&) {
            if (reads == kLedgerReads) throw;
        }
    }
}

}  // namespace txrv
