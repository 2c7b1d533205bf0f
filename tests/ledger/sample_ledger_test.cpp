/*
 * Adds up the sample ledger of 2024 as tax book and as revenue statement, and checks that the
 * columns looked at hold an amount in each of the twelve months.
 */
#include "tools/sample_ledger.h"

#include <gtest/gtest.h>

#include "ledger/revenue_totals.h"
#include "ledger/tax_book_totals.h"
#include "ledger_fixture.h"

namespace txrv {
namespace {

using SampleLedgerTest = LedgerFixture;

TEST_F(SampleLedgerTest, FillsEveryMonthOfBothStatements) {
    const auto entries = SampleLedgerEntries(2024);
    EXPECT_EQ(SampleLedgerEntries(2024).size(), entries.size());  // deterministic
    const auto file = Ledger(entries);
    const MonthEnds ends = BuildMonthEnds(2024);

    const TaxBookTotals book = AddUpTaxBook(file, ends, 12);
    const RevenueTotals revenue = AddUpRevenue(file, ends);
    for (int m = 0; m < 12; ++m) {
        SCOPED_TRACE(m + 1);
        EXPECT_GT(book.at[m][7 - 7], 0);      // sales
        // Cost columns are subtracted while adding up, so a purchase total above zero needs sample
        // records that count as negative, by flag or by amount.
        EXPECT_GT(book.at[m][10 - 7], 0);     // purchases
        EXPECT_EQ(book.at[m][12 - 7], 4242);  // wages
        for (int c = 0; c < 6; ++c) EXPECT_NE(revenue.at[m][c], 0) << "rate " << c + 1;
    }
    EXPECT_EQ(book.YearStartSum, 18250.40L + 1200.00L);
    EXPECT_EQ(book.Code19Sum, 2500);
    EXPECT_GT(book.PeriodLastAmount, 0);
}

}  // namespace
}  // namespace txrv
