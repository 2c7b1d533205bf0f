#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "calendar/month_ends.h"
#include "ledger/code_cache.h"
#include "ledger/reader.h"
#include "ledger/record.h"

namespace txrv {

// What a statement takes from a record's code for its sums: the column index (0: none) and
// the kind of record it takes one by one besides (0: none, else 1 to the statement's kinds).
struct CodeColumn {
    std::uint8_t column = 0;
    std::uint8_t special = 0;
};

// A run of records of one code within a block, which a statement takes one by one: the k-th is
// the record at records + k * 250, in file order.
struct RecordRun {
    const unsigned char* records;
    std::size_t count;

    const unsigned char* operator[](std::size_t k) const { return records + k * kLedgerRecordSize; }
};

// A statement's sums by month and column index as one read of the ledger gathers them, block
// by block, with the records of each row of a MonthLookup and column index counted. Column index
// 0 is no column: its records are counted but added nowhere.
//
// One loop over a block's records compares each record's code with the previous record's (a
// new one is looked up in the CodeCache), counts the record, and copies its amount into the bin
// of its cell, next to the cell's amounts before it, with no branch that the data decides. When a
// bin is full, and at the end, the bins are added up, each in one run with the sum held in the x87
// unit, four cells at a time: an 80-bit value then goes through memory once per bin instead of for
// every record, and one addition need not wait for the one before. Each cell's sum is the one that
// adding record by record in file order gives, bit for bit: the same additions in the same order
// and precision.
template <int Columns, int SpecialKinds>
class ColumnGathering {
    static_assert(Columns >= 2 && 12 * Columns <= 256);

  public:
    // The cells: months 1 to 12 by column index; those of column index 0 stay zero.
    static constexpr int kCells = 12 * Columns;
    static constexpr int Cell(int month, int column) { return (month - 1) * Columns + column; }

    // signOf(int column) is the factor of an amount in a column index (1 to Columns - 1); its
    // Negative flag turns it round (multiplying by -1 is exact).
    template <typename SignOf>
    ColumnGathering(const MonthEnds& monthEnds, SignOf&& signOf)
        : monthEnds_(monthEnds), month_(monthEnds), bins_(new Bins) {
        for (int m = 1; m <= 12; ++m) {
            for (int c = 1; c < Columns; ++c) {
                signs_[Cell(m, c)][0] = signOf(c);
                signs_[Cell(m, c)][1] = -signOf(c);
            }
            for (int c = 1; c < Columns; ++c) {
                target_[AtOf(Cell(m, c))] = {static_cast<std::uint16_t>(Cell(m, c) * kBinStride),
                                             kBinSize, 0xFF};
            }
        }
    }

    // Takes the next block of records in file order, as ReadLedgerBlocks gives it: a block
    // shorter than a full one ends the read, and the bins are added up. What a code makes is
    // classify(std::string_view code), a CodeColumn; special(int kind, const RecordRun&) is
    // called, in file order, for each run of records of one code of a special kind.
    template <typename Classify, typename Special>
    void AddBlock(const unsigned char* records, std::size_t count, Classify&& classify,
                  Special&& special) {
        const std::size_t runs = NoteRecords(records, count, classify);
        if constexpr (SpecialKinds > 0) {
            for (std::size_t r = 0; r < runs; ++r) {
                if (runKind_[r] == 0) continue;
                const std::size_t first = runStart_[r];
                special(runKind_[r],
                        RecordRun{records + first * kLedgerRecordSize, runStart_[r + 1] - first});
            }
        }
        if (count < LedgerFile::kBlockRecords) AddUpBins();
    }

    // The sum of a month (1 to 12) in a column index, once the read ended.
    long double Sum(int month, int column) const {
        assert(Ended());
        return sums_[Cell(month, column)];
    }
    // The records of a row of Months() in a column index, whatever their code and date.
    const std::size_t (&Hits() const)[MonthLookup::kRows][Columns] { return hits_; }
    const MonthLookup& Months() const { return month_; }
    const MonthEnds& Ends() const { return monthEnds_; }

  private:
    // Amounts of a cell's records that wait to be added, in file order, each with its Negative
    // flag in the byte after its 10 (Hold); after the bins of the cells, the place where the
    // amounts of the records of no cell are put, one after another and round again.
    static constexpr std::size_t kBinSize = 128;
    // A bin takes one cache line more than it fills: bins that are filled alike then fall into
    // different sets of the cache instead of pushing each other out.
    static constexpr std::size_t kBinStride = kBinSize + 4;
    static constexpr std::size_t kNoCell = kCells * kBinStride;
    static constexpr std::size_t kNoCellPlaces = 8;
    struct Bins {
        long double amount[kNoCell + kNoCellPlaces];
    };
    const long double* Bin(int cell) const { return bins_->amount + cell * kBinStride; }

    // By row and column index (as hits_): where its records' amounts go, and how many of them
    // make a bin full (0: never, for records of no cell).
    struct Target {
        std::uint16_t first = kNoCell;
        std::uint8_t full = 0;
        std::uint8_t round = kNoCellPlaces - 1;  // a power of two less one: where places go round
    };
    static_assert(kNoCell + kNoCellPlaces <= 0xFFFF && kBinSize < 0xFF);
    static constexpr int kAts = MonthLookup::kRows * Columns;
    // The row and column index of a cell: the rows of months 1 to 12 are 1 to 12.
    static constexpr int AtOf(int cell) { return cell + Columns; }
    // How many amounts wait in a cell's bin; none for a cell of column index 0, which has none.
    std::size_t Waiting(int cell) const { return cell % Columns != 0 ? fill_[AtOf(cell)] : 0; }

    static constexpr std::size_t kFlagByte = 10;
    static_assert(sizeof(long double) == 16 && kAmountSize <= kFlagByte);

    // Copies the amount of the record at `bytes` into `held`, and its Negative flag after it.
    static void Hold(long double& held, const unsigned char* bytes) {
#if defined(__SSE2__)
        // One store of 16 bytes for both: the flag (and the byte after it) put into the
        // amount's last 16 bits, which are not part of it.
        static_assert(kAmountOffset + 16 <= kLedgerRecordSize && kFlagByte == 2 * 5);
        std::uint16_t flag;
        std::memcpy(&flag, bytes + kNegativeOffset, sizeof flag);
        const __m128i amount =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + kAmountOffset));
        _mm_store_si128(reinterpret_cast<__m128i*>(&held), _mm_insert_epi16(amount, flag, 5));
#else
        std::memcpy(&held, bytes + kAmountOffset, kAmountSize);
        reinterpret_cast<unsigned char*>(&held)[kFlagByte] = bytes[kNegativeOffset];
#endif
    }

    // Whether the amount held at `held` counts negated.
    static bool Negative(const long double& held) {
        return reinterpret_cast<const unsigned char*>(&held)[kFlagByte] != 0;
    }

    bool Ended() const {
        for (int cell = 0; cell < kCells; ++cell) {
            if (Waiting(cell) != 0) return false;
        }
        return true;
    }

    // Counts every record by row and column index and puts the amount of each record of a cell
    // (a month 1 to 12 and a column index but 0) into its bin. Notes the runs of one code that
    // are of a special kind (runStart_, runKind_), and gives how many runs it noted.
    template <typename Classify>
    std::size_t NoteRecords(const unsigned char* records, std::size_t count, Classify& classify) {
        std::size_t* const hits = &hits_[0][0];
        const std::uint8_t* const rowOfDay = month_.Rows();
        Bins& bins = *bins_;
        // What the previous record's code made, in a local: the stores below could alias a
        // member, which would then be loaded again for every record.
        CodeColumn code = code_;
        std::size_t runs = 0;
        runStart_[0] = 0;
        runKind_[0] = code.special;
        for (std::size_t k = 0; k < count; ++k) {
            const unsigned char* bytes = records + k * kLedgerRecordSize;
            if (previousCode_.Replace(bytes, LedgerCodeLength(bytes))) {
                code = codes_.Find(bytes, classify);
                // A special run is ended by any other code.
                if (code.special != 0 || runKind_[runs] != 0) {
                    runs += k != 0;
                    runStart_[runs] = static_cast<std::uint16_t>(k);
                    runKind_[runs] = code.special;
                }
            }
            const unsigned at = rowOfDay[LedgerDate(bytes)] * Columns + code.column;
            ++hits[at];
            // No record waits for the one before, and nothing is left to guess: a record of no
            // cell goes round the places for such records.
            const Target target = target_[at];
            const unsigned place = fill_[at];
            Hold(bins.amount[target.first + place], bytes);
            fill_[at] = static_cast<std::uint8_t>((place + 1) & target.round);
            if (place + 1 == target.full) AddUpBins();
        }
        code_ = code;
        runStart_[runs + 1] = static_cast<std::uint16_t>(count);
        return runs + 1;
    }

    // A bin being added: where it is, where it ends, and its cell.
    struct Lane {
        int cell = 0;
        std::size_t at = 0, end = 0;
    };

    // Adds each bin into its cell's sum and empties it: four bins at a time, each a chain of
    // additions of its own.
    void AddUpBins() {
        std::uint8_t cells[kCells];
        int filled = 0;
        for (int cell = 0; cell < kCells; ++cell) {
            cells[filled] = static_cast<std::uint8_t>(cell);
            filled += Waiting(cell) != 0;
        }
        int next = 0;
        if (filled >= 4) {
            Lane lane[4];
            for (auto& l : lane) l = Take(cells[next++]);
            long double s0 = sums_[lane[0].cell], s1 = sums_[lane[1].cell],
                        s2 = sums_[lane[2].cell], s3 = sums_[lane[3].cell];
            for (;;) {
                std::size_t n = lane[0].end - lane[0].at;
                for (int i = 1; i < 4; ++i) {
                    const std::size_t left = lane[i].end - lane[i].at;
                    n = left < n ? left : n;
                }
                const long double* const a0 = Bin(lane[0].cell) + lane[0].at;
                const long double* const a1 = Bin(lane[1].cell) + lane[1].at;
                const long double* const a2 = Bin(lane[2].cell) + lane[2].at;
                const long double* const a3 = Bin(lane[3].cell) + lane[3].at;
                const float* const g0 = signs_[lane[0].cell];
                const float* const g1 = signs_[lane[1].cell];
                const float* const g2 = signs_[lane[2].cell];
                const float* const g3 = signs_[lane[3].cell];
                for (std::size_t j = 0; j < n; ++j) {
                    s0 += g0[Negative(a0[j])] * a0[j];
                    s1 += g1[Negative(a1[j])] * a1[j];
                    s2 += g2[Negative(a2[j])] * a2[j];
                    s3 += g3[Negative(a3[j])] * a3[j];
                }
                for (auto& l : lane) l.at += n;
                if (lane[0].at == lane[0].end && !Refill(lane[0], s0, cells, next, filled)) break;
                if (lane[1].at == lane[1].end && !Refill(lane[1], s1, cells, next, filled)) break;
                if (lane[2].at == lane[2].end && !Refill(lane[2], s2, cells, next, filled)) break;
                if (lane[3].at == lane[3].end && !Refill(lane[3], s3, cells, next, filled)) break;
            }
            Finish(lane[0], s0);
            Finish(lane[1], s1);
            Finish(lane[2], s2);
            Finish(lane[3], s3);
        }
        while (next < filled) {
            const int cell = cells[next++];
            Finish(Take(cell), sums_[cell]);
        }
        for (int cell = 0; cell < kCells; ++cell) {
            if (cell % Columns != 0) fill_[AtOf(cell)] = 0;
        }
    }

    Lane Take(int cell) const { return {cell, 0, Waiting(cell)}; }

    // A lane whose bin is done: its sum kept, and the next bin taken into it if any is left.
    bool Refill(Lane& lane, long double& sum, const std::uint8_t* cells, int& next, int filled) {
        sums_[lane.cell] = sum;
        if (next == filled) return false;
        const int cell = cells[next++];
        lane = Take(cell);
        sum = sums_[cell];
        return true;
    }

    // Adds what is left of a lane's bin to `sum` and keeps it as the cell's sum.
    void Finish(const Lane& lane, long double sum) {
        const long double* const amount = Bin(lane.cell);
        const float* const sign = signs_[lane.cell];
        for (std::size_t j = lane.at; j < lane.end; ++j)
            sum += sign[Negative(amount[j])] * amount[j];
        sums_[lane.cell] = sum;
    }

    MonthEnds monthEnds_;
    MonthLookup month_;
    CodeCache<CodeColumn> codes_;
    long double sums_[kCells] = {};
    float signs_[kCells][2] = {};
    std::size_t hits_[MonthLookup::kRows][Columns] = {};
    // By row and column index: how many amounts its bin holds (going round for no cell).
    std::uint8_t fill_[kAts] = {};
    Target target_[kAts];
    // On the heap, so that totals kept on a thread's stack stay small.
    std::unique_ptr<Bins> bins_;
    detail::PreviousCodeCache previousCode_;
    CodeColumn code_;
    // The block's runs: where each begins (and the last ends), and its special kind; a run of no
    // special kind may hold several codes.
    std::uint16_t runStart_[LedgerFile::kBlockRecords + 1];
    std::uint8_t runKind_[LedgerFile::kBlockRecords];
};

}  // namespace txrv
