/*
 * Splits the ledger into 250-byte records, finds each record's month from its date and its column
 * from its code, and adds the amount to that cell or to the uncounted sum. Bytes after the last
 * whole record are ignored. The tax book also gathers its "-17-I" and "19" amounts on the way and
 * shifts columns at the end, which needs the finished table.
 */
#include "tools/fuzz/reference_totals.h"

#include <cmath>
#include <cstring>
#include <string>

#include "calendar/day_number.h"

namespace txrv::fuzz {
namespace {

struct Record {
    std::string Code;
    DayNumber Date = 0;
    bool Negative = false;
    long double Amount = 0;
};

// Record k of the ledger; a length byte above 25 is cut to 25, as the reader does.
Record RecordAt(std::string_view ledger, std::size_t k) {
    const char* bytes = ledger.data() + 250 * k;
    Record record;
    std::size_t length = static_cast<unsigned char>(bytes[0]);
    if (length > 25) length = 25;
    record.Code.assign(bytes + 1, length);
    std::memcpy(&record.Date, bytes + 26, 2);
    record.Negative = bytes[43] != 0;
    // The x87 value fills ten bytes at an odd offset, so it is copied rather than read through a
    // pointer.
    std::memcpy(&record.Amount, bytes + 73, 10);
    return record;
}

// Gives 1 to 12 for a month of the year, 0 for a date up to ends[0] and 13 for one after December.
int Month(const MonthEnds& ends, DayNumber date) {
    int j = 0;
    while (ends[j] < date) ++j;  // ends[13] is 65535, which no date exceeds
    return j;
}

int RevenueColumnOf(const std::string& code) {
    if (code.rfind("-0", 0) != 0) return 0;
    const std::string slice = code.size() < 4 ? std::string() : code.substr(3, 4);
    if (slice.empty()) return 0;
    // Each rate starts at 5 * column - 1, so "-17" found at 9 gives (9 + 1) / 5 = 2. A piece of a
    // rate matches too, and a hit within "xxx" gives 0.
    const std::size_t at = std::string("xxx -20  -17  -8.5 -5.5 -3   -10").find(slice);
    return at == std::string::npos ? 0 : static_cast<int>((at + 1) / 5);
}

int TaxBookColumnOf(const std::string& code) {
    if (code.empty() || code[0] != '-') return 0;
    const int n = ShortStrToInt(code.substr(1, 2));
    return n >= 7 && n <= 14 ? n : 0;
}

bool UncountedRevenue(const std::string& code) {
    return code.size() >= 4 && code.rfind("-0", 0) == 0 && RevenueColumnOf(code) == 0 &&
           TaxBookColumnOf(code) == 0;
}

bool UncountedTaxBook(const std::string& code) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return code.size() >= 3 && code[0] == '-' && digit(code[1]) && digit(code[2]) &&
           TaxBookColumnOf(code) == 0 && code.rfind("-17-I", 0) != 0 && RevenueColumnOf(code) == 0;
}

}  // namespace

RevenueTotals ReferenceRevenue(std::string_view ledger, const MonthEnds& monthEnds) {
    RevenueTotals totals;
    long double uncounted[12] = {};
    for (std::size_t k = 0; k < ledger.size() / 250; ++k) {
        Record record = RecordAt(ledger, k);
        const int j = Month(monthEnds, record.Date);
        if (j < 1 || j > 12) continue;
        ++totals.tally.recordsInMonths;
        const int column = RevenueColumnOf(record.Code);
        if (record.Negative) record.Amount = -record.Amount;
        if (column != 0) {
            totals.at[j - 1][column - 1] += record.Amount;
        } else if (UncountedRevenue(record.Code)) {
            ++totals.tally.uncounted;
            uncounted[j - 1] += record.Amount;
        }
    }
    // Added by month first because the fuzz target compares the sums exactly, and long double
    // results depend on the order of addition.
    for (int m = 0; m < 12; ++m) totals.tally.uncountedSum += uncounted[m];
    return totals;
}

TaxBookTotals ReferenceTaxBook(std::string_view ledger, const MonthEnds& monthEnds,
                               std::uint16_t monthLimit) {
    TaxBookTotals totals;
    long double uncounted[12] = {};
    for (std::size_t k = 0; k < ledger.size() / 250; ++k) {
        const Record record = RecordAt(ledger, k);
        const int c = TaxBookColumnOf(record.Code);
        if (record.Code.rfind("-17-I", 0) == 0) {
            // These amounts ignore the Negative flag. The last match in file order wins, not the
            // latest date; at limit 0 no date passes both tests, so PeriodLastAmount stays 0.
            if (record.Date <= monthEnds[0]) {
                totals.YearStartSum += record.Amount;
            } else if (record.Date <= monthEnds[monthLimit]) {
                totals.PeriodLastAmount = record.Amount;
            }
        }
        if (record.Code == "19") totals.Code19Sum += record.Amount;
        const int j = Month(monthEnds, record.Date);
        // Counted before the limit applies, so recordsInMonths covers the months beyond it too.
        if (j >= 1 && j <= 12) ++totals.tally.recordsInMonths;
        const long double amount = record.Negative ? -record.Amount : record.Amount;
        if (j < 1 || j > monthLimit) continue;
        if (c == 0) {
            if (UncountedTaxBook(record.Code)) {
                ++totals.tally.uncounted;
                uncounted[j - 1] += amount;
            }
            continue;
        }
        if (c <= 9) {
            totals.at[j - 1][c - 7] += amount;
        } else {
            // Money paid out is stored negative, so -300 under code 10 shows as 300.
            totals.at[j - 1][c - 7] -= amount;
        }
    }
    for (int m = 0; m < 12; ++m) totals.tally.uncountedSum += uncounted[m];
    long double sum12 = 0, sum13 = 0, sum14 = 0;
    for (int m = 0; m < monthLimit; ++m) {
        sum12 += totals.at[m][5];
        sum13 += totals.at[m][6];
        sum14 += totals.at[m][7];
    }
    (void)sum13;  // formed as the book forms it; only 12 and 14 decide the moves
    if (sum14 != 0) {
        // Column 12 has to take 13 before 14 overwrites 13: sums of 0, 45 and 600 become 45, 600
        // and 600.
        if (sum12 == 0) {
            for (auto& month : totals.at) month[5] = month[6];
        }
        for (auto& month : totals.at) month[6] = month[7];
    }
    return totals;
}

}  // namespace txrv::fuzz
