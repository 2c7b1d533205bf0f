/*
 * Turns entries into fixed-size ledger records and streams them to a file. Entries pass through
 * EncodeRecord to WriteRaw, which reports nothing itself, so a writer has to be closed with Close
 * for a failed write to be noticed.
 */
#include "tools/ledger_writer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "ledger/record.h"

namespace txrv {

LedgerEntry EntryOn(std::string code, std::string_view dateText, long double amount,
                    bool negative) {
    return LedgerEntry{std::move(code), DateTextToDay(dateText),
                       static_cast<std::uint8_t>(negative ? 1 : 0), amount};
}

std::string EncodeRecord(const LedgerEntry& entry) {
    std::string bytes(kLedgerRecordSize, '\0');
    // A 30-character code gets length byte 30 but only 25 stored characters, so a reader has to
    // cut the length itself.
    bytes[kCodeLengthOffset] = static_cast<char>(std::min<std::size_t>(entry.Code.size(), 255));
    std::memcpy(bytes.data() + kCodeOffset, entry.Code.data(),
                std::min(entry.Code.size(), kCodeCapacity));
    std::memcpy(bytes.data() + kDateOffset, &entry.Date, sizeof entry.Date);
    bytes[kNegativeOffset] = static_cast<char>(entry.Negative);
    // Leaves out the long double's padding, whose bytes are unspecified and could make equal
    // entries encode differently.
    std::memcpy(bytes.data() + kAmountOffset, &entry.Amount, kAmountSize);
    return bytes;
}

void WriteLedger(const std::filesystem::path& file, const std::vector<LedgerEntry>& entries) {
    LedgerWriter writer(file);
    for (const LedgerEntry& entry : entries) writer.Write(entry);
    writer.Close();
}

LedgerWriter::LedgerWriter(const std::filesystem::path& file)
    : file_(file), out_(file, std::ios::binary | std::ios::trunc) {
    if (!out_) throw std::runtime_error("cannot create the ledger file " + file_.string());
}

void LedgerWriter::Write(const LedgerEntry& entry) { WriteRaw(EncodeRecord(entry)); }

void LedgerWriter::WriteRaw(std::string_view bytes) {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void LedgerWriter::Close() {
    // Closing flushes the buffer, so a full disk may first show here; an earlier failed write has
    // left the stream in its failed state.
    out_.close();
    if (!out_) throw std::runtime_error("cannot write the ledger file " + file_.string());
}

}  // namespace txrv
