// libFuzzer target: the input is a whole ledger file. It is read by both totals
// for a few years and month limits; file errors (IoError) are expected, anything else, or a
// broken invariant of the totals, is a finding. Amounts that are not finite are added up like
// any other: the statements refuse what they would show.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "calendar/month_ends.h"
#include "ledger/reader.h"
#include "ledger/record.h"
#include "ledger/revenue_totals.h"
#include "ledger/tax_book_totals.h"
#include "platform/io_error.h"
#include "tools/fuzz/fuzz_support.h"
#include "tools/fuzz/reference_totals.h"

namespace {

using txrv::fuzz::Check;

// The ledger file of the runs, in the target's folder in memory: each run costs no disk I/O.
const std::filesystem::path kLedgerFile = "LEDGER.DFX";

bool AllZero(const long double (&at)[12][8], int fromMonth) {
    for (int month = fromMonth; month < 12; ++month)
        for (long double value : at[month])
            if (value != 0) return false;
    return true;
}

// Equal, or both NaN (whose payloads the two ways of adding need not agree on).
bool Same(long double a, long double b) { return a == b || (a != a && b != b); }

bool SameTable(const long double (&a)[12][8], const long double (&b)[12][8]) {
    for (int month = 0; month < 12; ++month)
        for (int column = 0; column < 8; ++column)
            if (!Same(a[month][column], b[month][column])) return false;
    return true;
}

bool SameTally(const txrv::RecordTally& a, const txrv::RecordTally& b) {
    return a.recordsInMonths == b.recordsInMonths && a.uncounted == b.uncounted &&
           Same(a.uncountedSum, b.uncountedSum);
}

// One block for every read of every run: a fresh one per read would be mapped and unmapped
// each time under the sanitizers, which costs more than the read.
txrv::LedgerBlock& Block() {
    static txrv::LedgerBlock block;
    return block;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    txrv::fuzz::EnterWorkDir("ledger");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    txrv::fuzz::WriteInput(kLedgerFile, data, size);
    // A ledger of whole records reads; an empty one or a partial record raises.
    const bool readable = size > 0 && size % txrv::kLedgerRecordSize == 0;
    const std::string_view ledger(reinterpret_cast<const char*>(data), size);

    for (std::uint16_t year : {std::uint16_t{2024}, std::uint16_t{1939}}) {
        const txrv::MonthEnds ends = txrv::BuildMonthEnds(year);
        const txrv::RevenueTotals reference = txrv::fuzz::ReferenceRevenue(ledger, ends);
        try {
            const txrv::RevenueTotals revenue = txrv::AddUpRevenue(kLedgerFile, ends, Block());
            Check(readable, "AddUpRevenue read a ledger that is empty or has a partial record");
            for (const auto& month : revenue.at)
                Check(month[6] == 0 && month[7] == 0, "revenue columns 7 and 8 are not zero");
            Check(SameTable(revenue.at, reference.at) && SameTally(revenue.tally, reference.tally),
                  "AddUpRevenue differs from the record-by-record sums");
        } catch (const txrv::IoError& error) {
            Check(!readable, "AddUpRevenue failed on a ledger of whole records");
            Check(error.code() == txrv::kIoReadBeyondEnd, "an I/O error other than 100");
        }
        // The second year takes one limit.
        static constexpr std::uint16_t kLimits[] = {12, 0, 3};
        for (std::uint16_t limit : std::span(kLimits, year == 2024 ? 3 : 1)) {
            const txrv::TaxBookTotals expected = txrv::fuzz::ReferenceTaxBook(ledger, ends, limit);
            try {
                const txrv::TaxBookTotals book =
                    txrv::AddUpTaxBook(kLedgerFile, ends, limit, Block());
                Check(readable, "AddUpTaxBook read a ledger that is empty or has a partial record");
                Check(AllZero(book.at, limit), "a month beyond the limit has a total");
                if (limit == 0) {
                    Check(book.PeriodLastAmount == 0, "PeriodLastAmount set at limit 0");
                }
                Check(SameTable(book.at, expected.at) &&
                          Same(book.YearStartSum, expected.YearStartSum) &&
                          Same(book.PeriodLastAmount, expected.PeriodLastAmount) &&
                          Same(book.Code19Sum, expected.Code19Sum) &&
                          SameTally(book.tally, expected.tally),
                      "AddUpTaxBook differs from the record-by-record sums");
            } catch (const txrv::IoError& error) {
                Check(!readable, "AddUpTaxBook failed on a ledger of whole records");
                Check(error.code() == txrv::kIoReadBeyondEnd, "an I/O error other than 100");
            }
        }
    }
    // The classifiers on the raw bytes as a code of any length.
    const std::string_view code(reinterpret_cast<const char*>(data), size < 40 ? size : 40);
    const int column = txrv::RevenueColumn(code);
    Check(column >= 0 && column <= 6, "RevenueColumn out of 0 to 6");
    const int bookColumn = txrv::TaxBookColumn(code);
    Check(bookColumn == 0 || (bookColumn >= 7 && bookColumn <= 14), "TaxBookColumn out of range");
    return 0;
}
