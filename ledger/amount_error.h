#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "ledger/ledger_error.h"

namespace txrv {

// A figure of the ledger that a statement would show is no finite number: a record behind it
// holds no number (NaN) or an infinite amount, or its amounts add up beyond the range of
// numbers a cell holds. A statement of it would be saved with "#NUM!" cells. Also a listed
// record whose amount is not finite. what() names the ledger file, and the record (its index
// from 0) and the figure's place in the statement where they are known.
class LedgerAmountError : public LedgerError {
  public:
    // The record at `index` of the ledger holds `amount`, which is not finite.
    LedgerAmountError(const std::filesystem::path& ledger, std::size_t index, long double amount);
    // The same for a record that the figure at `place` (a Windows-1250 phrase such as
    // "kolumna 7, miesiąc 03") counts.
    LedgerAmountError(const std::filesystem::path& ledger, std::size_t index, long double amount,
                      const std::string& place);
    // The figure at `place` went beyond the range of numbers though no amount behind it did.
    LedgerAmountError(const std::filesystem::path& ledger, const std::string& place);

    // The record, when one record is to blame.
    std::optional<std::size_t> index() const { return index_; }

  private:
    std::optional<std::size_t> index_;
};

}  // namespace txrv
