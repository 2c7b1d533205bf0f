// What the totals tell besides their figures: records of the year's months, and records of
// the statement's own form that fall into no column of it.
#include <gtest/gtest.h>

#include "ledger/revenue_totals.h"
#include "ledger/tax_book_totals.h"
#include "ledger_fixture.h"

namespace txrv {
namespace {

TEST(UncountedCodeTest, TheFormOfEachStatementWithNoColumnOfIt) {
    const struct {
        std::string code;
        bool revenue, taxBook;
    } cases[] = {
        {"-0 -15", true, false},        {"-0 -14", true, false},   // rates in use since 2022
        {"-0 -12", true, false},        {"-0 -10 ", true, false},  // seven characters: no rate
        {"-0x-2.5", true, false},       {"-0 -20", false, false},  // a rate of the six
        {"-0 -8.5", false, false},      {"-0", false, false},      // too short for a rate
        {"-05", false, true},           {"-06", false, true},          {"-15", false, true},
        {"-17", false, true},           {"-17-X", false, true},        {"-99 koszt", false, true},
        {"-17-I", false, false},        {"-17-I zapas", false, false},  // stock-takings
        {"-07", false, false},          {"-14", false, false},          // book columns
        {"-07 sprzedaz", false, false},  // the book's column 7, not an unknown rate
        {"-00-20", false, false},        // the register's 20 %, not an unknown column
        {"-00-15", true, true},          // neither statement counts it
        {"19", false, false},           {"18", false, false},          {"- 5", false, false},
        {"-1x", false, false},          {"-", false, false},           {"", false, false},
        {"x-0 -15", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.code + "\"");
        EXPECT_EQ(IsUncountedRevenueCode(c.code), c.revenue);
        EXPECT_EQ(IsUncountedTaxBookCode(c.code), c.taxBook);
    }
}

const std::vector<LedgerEntry> kEntries = {
    EntryOn("-0 -20", "150124", 100),      // counted
    EntryOn("-0 -15", "150124", 10),       // unknown rate
    EntryOn("-0 -15", "150224", 2, true),  // unknown rate, negated
    EntryOn("-0 -12", "150624", 0.5L),     // unknown rate, after the tax book's limit
    EntryOn("-0 -14", "150125", 1000),     // unknown rate, the year after
    EntryOn("-0 -14", "010124", 1000),     // unknown rate, 1 January: no month
    EntryOn("-07", "150324", 7),           // counted
    EntryOn("-05", "150324", 20),          // unknown book column
    EntryOn("-15", "150424", 4, true),     // unknown book column, negated
    EntryOn("-06", "150724", 3000),        // unknown book column, after the limit
    EntryOn("-17-I", "150324", 5000),      // a stock-taking, no column but counted
    EntryOn("19", "150324", 6000),         // code 19
    EntryOn("XX", "150524", 1),            // neither statement's form
    EntryOn("-07", "150323", 1),           // the year before
};

TEST_F(LedgerFixture, TalliesTheRecordsOfNoColumnBesideTheTotals) {
    const auto ledger = Ledger(kEntries);
    const MonthEnds ends = BuildMonthEnds(2024);

    const RevenueTotals revenue = AddUpRevenue(ledger, ends);
    EXPECT_EQ(revenue.tally.recordsInMonths, 11u);
    EXPECT_EQ(revenue.tally.uncounted, 3u);
    EXPECT_EQ(revenue.tally.uncountedSum, 10 - 2 + 0.5L);
    EXPECT_EQ(revenue.at[0][0], 100);  // the totals stay as they are

    const TaxBookTotals book = AddUpTaxBook(ledger, ends, 4);
    EXPECT_EQ(book.tally.recordsInMonths, 11u);
    EXPECT_EQ(book.tally.uncounted, 2u);
    EXPECT_EQ(book.tally.uncountedSum, 20 - 4);
    EXPECT_EQ(book.at[2][0], 7);

    const TaxBookTotals none = AddUpTaxBook(ledger, ends, 0);
    EXPECT_EQ(none.tally.recordsInMonths, 11u);
    EXPECT_EQ(none.tally.uncounted, 0u);
}

TEST_F(LedgerFixture, TalliesNoRecordInTheMonthsOfAnotherYear) {
    const auto ledger = Ledger(kEntries);
    const MonthEnds ends = BuildMonthEnds(2030);
    EXPECT_EQ(AddUpRevenue(ledger, ends).tally.recordsInMonths, 0u);
    EXPECT_EQ(AddUpTaxBook(ledger, ends, 12).tally.recordsInMonths, 0u);
}

}  // namespace
}  // namespace txrv
