#include "ledger/ledger_year.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "ledger_fixture.h"
#include "support/read_counter.h"

namespace txrv {
namespace {

// The bytes of two results, field by field: equal only when every sum is the same number.
template <typename Totals>
void ExpectSame(const Totals& year, const Totals& alone) {
    EXPECT_EQ(std::memcmp(year.at, alone.at, sizeof year.at), 0);
    EXPECT_EQ(year.tally.recordsInMonths, alone.tally.recordsInMonths);
    EXPECT_EQ(year.tally.uncounted, alone.tally.uncounted);
    EXPECT_EQ(year.tally.uncountedSum, alone.tally.uncountedSum);
}

// One read gives both statements what a read for each gives, for every month limit:
// stock-takings dated out of file order, a code that runs over both kinds' columns, an
// amount that is no number in June, the column moves of some limits and not others.
TEST_F(LedgerFixture, OneReadGivesEveryLimitAndTheRegisterAsAReadForEach) {
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const auto ledger = Ledger({
        EntryOn("-07", "150124", 1000.5),
        EntryOn("-07", "150824", 0.1),
        EntryOn("-17-I", "010124", -500),
        EntryOn("-17-I", "310324", 250),
        EntryOn("-17-I", "280224", 100),
        EntryOn("-17-I", "150624", nan),
        EntryOn("-17-I", "150724", 60),
        EntryOn("-14", "150424", 7),
        EntryOn("-14", "150924", -7),
        EntryOn("-12", "150524", 3),
        EntryOn("-05", "150324", 11),
        EntryOn("19", "150320", 123.25),
        EntryOn("-0 -20", "020124", 1200.25),
        EntryOn("-0 -5.5", "300424", 10, true),
        EntryOn("-0 -15", "150324", 9),
        EntryOn("-07", "020125", 1),
    });
    const MonthEnds ends = BuildMonthEnds(2024);
    std::optional<LedgerYear> year;
    {
        txrv::testing::ReadCounter counter;
        year.emplace(ledger, ends);
        EXPECT_EQ(counter.reads, 1);
    }
    for (std::uint16_t limit = 0; limit <= 12; ++limit) {
        SCOPED_TRACE("months 1 to " + std::to_string(limit));
        const TaxBookTotals once = year->TaxBook(limit);
        const TaxBookTotals alone = AddUpTaxBook(ledger, ends, limit);
        ExpectSame(once, alone);
        EXPECT_EQ(once.YearStartSum, alone.YearStartSum);
        if (limit == 6) {
            // June's stock-taking is no number: the period's last at this limit alone.
            EXPECT_TRUE(std::isnan(once.PeriodLastAmount));
            EXPECT_TRUE(std::isnan(alone.PeriodLastAmount));
        } else {
            EXPECT_EQ(once.PeriodLastAmount, alone.PeriodLastAmount);
        }
        EXPECT_EQ(once.Code19Sum, alone.Code19Sum);
    }
    EXPECT_EQ(year->TaxBook(7).PeriodLastAmount, 60);
    // The last stock-taking in file order among the months counted, not the latest date.
    EXPECT_EQ(year->TaxBook(3).PeriodLastAmount, 100);
    EXPECT_EQ(year->TaxBook(2).PeriodLastAmount, 100);
    EXPECT_EQ(year->TaxBook(1).PeriodLastAmount, 0);
    ExpectSame(year->Revenue(), AddUpRevenue(ledger, ends));
    EXPECT_EQ(year->Revenue().at[0][0], 1200.25L);
}

}  // namespace
}  // namespace txrv
