#pragma once

#include <cstddef>
#include <cstdint>

#include "ledger/reader.h"
#include "ledger/record.h"

namespace txrv {

// The amounts of one block of records added into cells, each cell's records in file order:
// first the cell of every record is noted (integers only), then each cell's records are
// added in one run with the sum held in the x87 unit. An 80-bit value then goes through
// memory once per cell and block instead of being loaded and stored for every record, and
// records of no cell (cell 0) are not added at all. Each cell's sum is the one that adding
// record by record gives, bit for bit: the same additions in the same order and precision.
template <int Cells>
class BlockCellSums {
    static_assert(Cells <= 256);

  public:
    // Notes that record k of the block goes into `cell` (0: into none).
    void Note(std::size_t k, int cell) {
        cellOf_[k] = static_cast<std::uint8_t>(cell);
        ++count_[cell];
    }

    // Adds the `count` records of the block at `records` noted since the last call into
    // sums[cell], each amount times signs[cell][0] or, when its Negative is set,
    // signs[cell][1]; then forgets them.
    void AddUp(const unsigned char* records, std::size_t count, long double* sums,
               const float (*signs)[2]) {
        std::uint16_t next[Cells];
        std::uint16_t at = 0;
        for (int cell = 0; cell < Cells; ++cell) {
            next[cell] = at;
            at = static_cast<std::uint16_t>(at + count_[cell]);
        }
        // Record numbers grouped by cell, each group in file order.
        for (std::size_t k = 0; k < count; ++k) {
            order_[next[cellOf_[k]]++] = static_cast<std::uint16_t>(k);
        }
        std::size_t from = count_[0];
        for (int cell = 1; cell < Cells; ++cell) {
            const std::size_t to = from + count_[cell];
            if (to == from) continue;
            long double sum = sums[cell];
            for (std::size_t j = from; j < to; ++j) {
                const unsigned char* bytes = records + order_[j] * kLedgerRecordSize;
                sum += signs[cell][bytes[kNegativeOffset] != 0] * LedgerAmount(bytes);
            }
            sums[cell] = sum;
            from = to;
        }
        for (auto& n : count_) n = 0;
    }

  private:
    std::uint8_t cellOf_[LedgerFile::kBlockRecords];
    std::uint16_t order_[LedgerFile::kBlockRecords];
    std::uint16_t count_[Cells] = {};
};

}  // namespace txrv
