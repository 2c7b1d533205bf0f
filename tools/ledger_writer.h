#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/day_number.h"

namespace txrv {

// One record to write into a ledger file (the fields the totals read).
struct LedgerEntry {
    // Windows-1250; the length byte is its size (capped at 255), and at most its
    // first 25 characters are stored.
    std::string Code;
    DayNumber Date = 0;
    // Non-zero: the amount counts negated.
    std::uint8_t Negative = 0;
    // Stored as the x87 80-bit value.
    long double Amount = 0;
};

// An entry dated by DDMMYY text (read as DateTextToDay reads it).
LedgerEntry EntryOn(std::string code, std::string_view dateText, long double amount,
                    bool negative = false);

// The 250 bytes of a ledger record holding the entry; every other byte is zero.
std::string EncodeRecord(const LedgerEntry& entry);

// Writes a ledger file of the entries in order, replacing any file at `file`.
// Throws std::runtime_error naming the file when it cannot be written.
void WriteLedger(const std::filesystem::path& file, const std::vector<LedgerEntry>& entries);

// Writes a ledger record by record, for files too large to hold as a list.
class LedgerWriter {
  public:
    // Creates (or empties) the file; throws std::runtime_error when it cannot.
    explicit LedgerWriter(const std::filesystem::path& file);
    // Appends one record.
    void Write(const LedgerEntry& entry);
    // Appends bytes as they are (for instance a partial record).
    void WriteRaw(std::string_view bytes);
    // Flushes and closes; throws std::runtime_error when the data did not reach the file.
    void Close();

  private:
    std::filesystem::path file_;
    std::ofstream out_;
};

}  // namespace txrv
