// A NaN or infinite amount of a record a list shows ends the list with the ledger and the
// record named; the totals add such amounts into the figures they reach, and no further.
#include "ledger/amount_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "ledger/counted_records.h"
#include "ledger/revenue_totals.h"
#include "ledger/tax_book_totals.h"
#include "ledger_fixture.h"

namespace txrv {
namespace {

// The two kinds of amount that are refused, NaN and infinity, and the largest finite one, which is
// not: adding it to itself gives infinity, so a sum can leave the range though every record is
// finite.
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
constexpr long double kInf = std::numeric_limits<long double>::infinity();
constexpr long double kHuge = std::numeric_limits<long double>::max();

// The index the error names; none when nothing is thrown, -1 for an error of no record.
std::optional<long> Refused(const std::function<void()>& add) {
    // Any other exception passes through and fails the test, so a different error is not taken for
    // a refusal. An error without a record becomes -1, which keeps it apart from no error at all.
    try {
        add();
    } catch (const LedgerAmountError& e) {
        return e.index() ? static_cast<long>(*e.index()) : -1;
    }
    return std::nullopt;
}

TEST_F(LedgerFixture, ListedAmountsThatAreNoNumberAreRefusedWithTheRecord) {
    // The bad record stands third in each ledger, so a refusal names index 2. What decides is
    // whether the record is listed, not whether its amount ends up in a figure: the February
    // stock-taking is refused although later ones replace it. The month limit of 5 lets a June
    // record of the tax book pass, but does not cut the revenue register, where -INF in December
    // is refused. The last case puts two of the largest amounts into one month and column; their
    // sum overflows, yet each listed amount is finite, so nothing is thrown.
    const struct {
        const char* what;
        StatementKind kind;
        LedgerEntry bad;
        std::optional<long> refused;  // the index named; none: listed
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
         std::nullopt},
    };
    const MonthEnds ends = BuildMonthEnds(2024);
    constexpr std::uint16_t kLimit = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The records around the bad one are finite and reach a book column, the stock-takings and
        // a rate, so a refusal can come from no record but c.bad.
        const auto ledger =
            Ledger({EntryOn("-07", "150324", kHuge), EntryOn("-17-I", "150324", 1), c.bad,
                    EntryOn("-17-I", "150424", 2), EntryOn("-0 -20", "150324", 1)});
        // The check runs inside the visitor, so its exception leaves ForEachCountedRecord at the
        // first bad record and the ones after it are not visited.
        const auto listing = [&] {
            ForEachCountedRecord(ledger, c.kind, ends, kLimit, [&](const CountedRecord& counted) {
                RefuseListedAmountNotFinite(ledger, counted);
            });
        };
        EXPECT_EQ(Refused(listing), c.refused);
        // The totals refuse nothing: what a statement shows of them is checked there.
        EXPECT_EQ(Refused([&] {
                      AddUpTaxBook(ledger, ends, kLimit);
                      AddUpRevenue(ledger, ends);
                  }),
                  std::nullopt);
    }
}

// An amount that is not finite spreads into the figures it reaches, and into no other.
TEST_F(LedgerFixture, TotalsCarryAnAmountThatIsNoNumberOnlyWhereItCounts) {
    // One bad amount for each kind of figure: a book column, a stock-taking that a later one
    // replaces, and a rate.
    const auto ledger = Ledger({EntryOn("-07", "150324", 7), EntryOn("-09", "150324", kNaN),
                                EntryOn("-17-I", "150224", kNaN), EntryOn("-17-I", "150424", 50),
                                EntryOn("-0 -20", "150324", kInf)});
    const MonthEnds ends = BuildMonthEnds(2024);
    const TaxBookTotals book = AddUpTaxBook(ledger, ends, 12);
    // The first index is the month less 1 and the second the column less 7, so this is column 7 of
    // March, next to the NaN in column 9 of the same month.
    EXPECT_EQ(book.at[2][0], 7);
    // Tested with isnan, because a NaN is equal to nothing, not even itself.
    EXPECT_TRUE(std::isnan(book.at[2][9 - 7]));
    // A later stock-taking replaces the earlier one and is not added to it, so the NaN of February
    // is gone after April's 50.
    EXPECT_EQ(book.PeriodLastAmount, 50);
    // The totals remember the ledger and the month limit they were made from.
    EXPECT_EQ(book.source.ledger, ledger);
    EXPECT_EQ(book.source.monthLimit, 12);
    const RevenueTotals revenue = AddUpRevenue(ledger, ends);
    // The 20 rate has the first column of the register; the infinity stays there and the next rate
    // of March is still 0.
    EXPECT_EQ(revenue.at[2][0], kInf);
    EXPECT_EQ(revenue.at[2][1], 0);
}

TEST_F(LedgerFixture, TheMessageNamesTheLedgerTheRecordAndTheFiguresPlace) {
    // No ledger is written here: the error takes the path for its text alone.
    const std::filesystem::path ledger = folder_ / "K.DFX";
    const std::string prefix = "Ksi\xEAga " + ledger.string() + ": ";
    // The messages are in Windows-1250. A literal is split after an escape when a c follows, since
    // c is a hex digit and would be read as part of the escape; joining the pieces would break the
    // text. This form names the record and the kind of amount, here NaN, with the index counted
    // from 0 as the message says.
    EXPECT_STREQ(LedgerAmountError(ledger, 1, kNaN).what(),
                 (prefix + "zapis nr 1 (licz\xB9"
                           "c od 0) ma kwot\xEA, kt\xF3ra nie jest liczb\xB9 (NaN); popraw go w "
                           "programie ksi\xEAgowym. Nic nie zapisano")
                     .c_str());
    // With a place given, the message also names the field of the statement that counts the
    // record, and the sign of the infinity is kept as -INF.
    EXPECT_STREQ(LedgerAmountError(ledger, 4, -kInf,
                                   "kolumna 8, miesi\xB9"
                                   "c 02")
                     .what(),
                 (prefix + "zapis nr 4 (licz\xB9"
                           "c od 0) ma kwot\xEA niesko\xF1"
                           "czon\xB9 (-INF), a zestawienie liczy go w polu (kolumna 8, miesi\xB9"
                           "c 02); popraw go w programie ksi\xEAgowym. Nic nie zapisano")
                     .c_str());
    // The form for a figure whose sum leaves the range though no single record is to blame: it
    // names the field but no record, so index() is empty, the case that Refused reports as -1.
    const LedgerAmountError beyond(ledger, "suma kodu 19");
    EXPECT_STREQ(beyond.what(),
                 (prefix + "liczba w polu zestawienia (suma kodu 19) wychodzi poza zakres "
                           "liczb; sprawd\x9F kwoty w programie ksi\xEAgowym. Nic nie "
                           "zapisano")
                     .c_str());
    EXPECT_EQ(beyond.index(), std::nullopt);
}

}  // namespace
}  // namespace txrv
