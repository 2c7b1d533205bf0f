// A NaN or infinite amount that a statement would count ends the adding up with the ledger
// and the record named, whichever way the ledger is read.
#include "ledger/amount_error.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "ledger/counted_records.h"
#include "ledger/revenue_totals.h"
#include "ledger/tax_book_totals.h"
#include "ledger_fixture.h"
#include "support/thrown_message.h"

namespace txrv {
namespace {

constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
constexpr long double kInf = std::numeric_limits<long double>::infinity();
constexpr long double kHuge = std::numeric_limits<long double>::max();

// The index the error names; none when nothing is thrown, -1 for an error of the sums.
std::optional<long> Refused(const std::function<void()>& add) {
    try {
        add();
    } catch (const LedgerAmountError& e) {
        return e.index() ? static_cast<long>(*e.index()) : -1;
    }
    return std::nullopt;
}

TEST_F(LedgerFixture, AmountsThatAreNoNumberStopTheTotalsWhereTheyCount) {
    const struct {
        const char* what;
        StatementKind kind;
        LedgerEntry bad;
        std::optional<long> refused;  // the index named; -1: the sums; none: added up
    } cases[] = {
        {"NaN in a book column", StatementKind::TaxBook, EntryOn("-10", "150324", kNaN), 2},
        {"+INF in a book column", StatementKind::TaxBook, EntryOn("-07", "150324", kInf), 2},
        {"-INF, negated", StatementKind::TaxBook, EntryOn("-08", "150324", -kInf, true), 2},
        {"NaN at the year's start stock", StatementKind::TaxBook, EntryOn("-17-I", "010124", kNaN),
         2},
        {"NaN replaced by a later stock", StatementKind::TaxBook, EntryOn("-17-I", "150224", kNaN),
         2},
        {"NaN stock after the limit", StatementKind::TaxBook, EntryOn("-17-I", "150624", kNaN),
         std::nullopt},
        {"NaN of code 19 of any year", StatementKind::TaxBook, EntryOn("19", "150320", kNaN), 2},
        {"NaN after the limit", StatementKind::TaxBook, EntryOn("-07", "150624", kNaN),
         std::nullopt},
        {"NaN of the year before", StatementKind::TaxBook, EntryOn("-07", "150323", kNaN),
         std::nullopt},
        {"NaN of no column", StatementKind::TaxBook, EntryOn("-05", "150324", kNaN), std::nullopt},
        {"NaN of another code", StatementKind::TaxBook, EntryOn("-0 -20", "150324", kNaN),
         std::nullopt},
        {"NaN of a rate", StatementKind::Revenue, EntryOn("-0 -20", "150324", kNaN), 2},
        {"-INF of a rate", StatementKind::Revenue, EntryOn("-0 -3", "311224", -kInf), 2},
        {"NaN of an unknown rate", StatementKind::Revenue, EntryOn("-0 -15", "150324", kNaN),
         std::nullopt},
        {"NaN of a book column", StatementKind::Revenue, EntryOn("-07", "150324", kNaN),
         std::nullopt},
        {"finite amounts beyond the range", StatementKind::TaxBook, EntryOn("-07", "150324", kHuge),
         -1},
    };
    const MonthEnds ends = BuildMonthEnds(2024);
    constexpr std::uint16_t kLimit = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto ledger =
            Ledger({EntryOn("-07", "150324", kHuge), EntryOn("-17-I", "150324", 1), c.bad,
                    EntryOn("-17-I", "150424", 2), EntryOn("-0 -20", "150324", 1)});
        const bool huge = c.refused == -1;
        const auto totals = [&] {
            if (c.kind == StatementKind::TaxBook) {
                AddUpTaxBook(ledger, ends, kLimit);
            } else {
                AddUpRevenue(ledger, ends);
            }
        };
        const auto listing = [&] {
            ForEachCountedRecord(ledger, c.kind, ends, kLimit, [](const CountedRecord&) {});
        };
        EXPECT_EQ(Refused(totals), c.refused);
        // A listing names the same record; a sum out of range it cannot see.
        EXPECT_EQ(Refused(listing), huge ? std::nullopt : c.refused);
    }
}

TEST_F(LedgerFixture, TheMessageNamesTheLedgerAndTheRecord) {
    const auto ledger = Ledger({EntryOn("-07", "150324", 1), EntryOn("-07", "150324", kNaN)});
    EXPECT_THROW_MSG(AddUpTaxBook(ledger, BuildMonthEnds(2024), 12), LedgerAmountError,
                     "Ksi\xEAga " + ledger.string() +
                         ": zapis nr 1 (licz\xB9"
                         "c od 0) ma kwot\xEA, kt\xF3ra nie jest liczb\xB9 (NaN); popraw go w "
                         "programie ksi\xEAgowym. Nic nie zapisano");
}

}  // namespace
}  // namespace txrv
