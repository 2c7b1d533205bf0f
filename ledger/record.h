#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "calendar/day_number.h"

namespace txrv {

// Byte layout of one ledger record; every byte not named here is left alone.
inline constexpr std::size_t kLedgerRecordSize = 250;
inline constexpr std::size_t kCodeLengthOffset = 0;
inline constexpr std::size_t kCodeOffset = 1;
inline constexpr std::size_t kCodeCapacity = 25;
inline constexpr std::size_t kDateOffset = 26;
inline constexpr std::size_t kNegativeOffset = 43;
inline constexpr std::size_t kAmountOffset = 73;
inline constexpr std::size_t kAmountSize = 10;

// The four fields of a ledger record that the totals use.
struct LedgerRecord {
    // The record's code (Windows-1250, at most 25 characters); it points into the
    // reader's buffer and is valid only while the handler runs.
    std::string_view Code;
    // The record's date.
    DayNumber Date = 0;
    // Non-zero: the amount counts negated where the totals apply the sign.
    std::uint8_t Negative = 0;
    // The amount, the x87 80-bit value exactly as stored.
    long double Amount = 0;
};

// The length of the code of the 250 bytes at `bytes`; a length byte above 25 is
// cut to 25 rather than let the code run into the date and beyond.
inline std::size_t LedgerCodeLength(const unsigned char* bytes) {
    const std::size_t length = bytes[kCodeLengthOffset];
    return length < kCodeCapacity ? length : kCodeCapacity;
}

// The amount of the 250 bytes at `bytes`.
inline long double LedgerAmount(const unsigned char* bytes) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // Loaded straight from the record (the x87 unit needs no alignment); a copy
    // through memory first would stall the load on every record.
    struct __attribute__((packed, may_alias)) Stored {
        long double value;
    };
    static_assert(sizeof(long double) >= kAmountSize && kAmountOffset + 16 <= kLedgerRecordSize);
    return reinterpret_cast<const Stored*>(bytes + kAmountOffset)->value;
#else
    long double amount = 0;
    std::memcpy(&amount, bytes + kAmountOffset, kAmountSize);
    return amount;
#endif
}

// The code of the 250 bytes at `bytes`; it points into them.
inline std::string_view LedgerCode(const unsigned char* bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes + kCodeOffset),
                            LedgerCodeLength(bytes));
}

// The date of the 250 bytes at `bytes`.
inline DayNumber LedgerDate(const unsigned char* bytes) {
    DayNumber date;
    std::memcpy(&date, bytes + kDateOffset, sizeof date);
    return date;
}

// The fields of the 250 bytes at `bytes`; Code points into them.
inline LedgerRecord DecodeLedgerRecord(const unsigned char* bytes) {
    LedgerRecord record;
    record.Code = LedgerCode(bytes);
    record.Date = LedgerDate(bytes);
    record.Negative = bytes[kNegativeOffset];
    record.Amount = LedgerAmount(bytes);
    return record;
}

}  // namespace txrv
