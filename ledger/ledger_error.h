#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace txrv {

// A ledger that cannot be added up as it stands. what() is a Windows-1250 message that names
// the ledger file, says what to do, and that nothing was saved.
class LedgerError : public std::runtime_error {
  public:
    // "Księga NAME: " and then `what`.
    LedgerError(const std::filesystem::path& ledger, const std::string& what);
};

// The ledger changed (its size or last modification) while it was read: the bookkeeping
// program was writing it.
class LedgerChanged : public LedgerError {
  public:
    explicit LedgerChanged(const std::filesystem::path& ledger);
};

}  // namespace txrv
