#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace txrv {

// A ledger record that a statement counts (or whose amount the stock-takings or code 19
// use) holds no number (NaN) or an infinite amount; or finite amounts add up beyond the
// range of numbers. A statement of it would be saved with "#NUM!" cells. what() is a
// Windows-1250 message naming the ledger file and the record's index (from 0).
class LedgerAmountError : public std::runtime_error {
  public:
    // The record at `index` of the ledger holds `amount`, which is not finite.
    LedgerAmountError(const std::filesystem::path& ledger, std::size_t index, long double amount);
    // The sums of the ledger's counted amounts went beyond the range of numbers.
    explicit LedgerAmountError(const std::filesystem::path& ledger);

    // The record, when one record is to blame.
    std::optional<std::size_t> index() const { return index_; }

  private:
    std::optional<std::size_t> index_;
};

}  // namespace txrv
