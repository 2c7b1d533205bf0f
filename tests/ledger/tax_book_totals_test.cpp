/*
 * Checks how a code becomes a column number, how ledger records become monthly totals and three
 * single figures, and how columns 12 to 14 move once the totals stand. The column test and the
 * move test call their functions directly; the others pass entries through the fixture's ledger
 * and add them up against the month ends of 2024 and a month limit. Month m and column c stand at
 * at[m - 1][c - 7], so March's column 12 is at[2][5]. AddUpTaxBook makes the moves itself after
 * the last record, so an entry in column 14 changes where the amounts of column 13 are found.
 */
#include "ledger/tax_book_totals.h"

#include <gtest/gtest.h>

#include "ledger/reader.h"
#include "ledger_fixture.h"

namespace txrv {
namespace {

TEST(TaxBookColumnTest, ReadsTheTwoCharactersAfterTheMinus) {
    struct Case {
        std::string code;
        int column;
    };
    // Column 0 means no column: a number outside 7 to 14 as in "-06" and "-15", characters that do
    // not read as a number as in "-7A", or a missing minus as in "07".
    const Case cases[] = {
        {"-07", 7},  {"-7", 7},   {"- 7", 7},  {"-07 sprzedaz", 7}, {"-08", 8},    {"-09", 9},
        {"-10", 10}, {"-13", 13}, {"-14", 14}, {"-14X", 14},  // whatever follows the two characters
        {"-06", 0},  {"-15", 0},  {"-17", 0},  {"-17-I", 0},        {"-7A", 0},    {"-+8", 8},
        {"--7", 0},  {"-$E", 14},  // read as a number is read: "$" means hexadecimal
        {"-", 0},    {"", 0},     {"07", 0},   {"19", 0},           {"-0 -20", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.code + "\"");
        EXPECT_EQ(TaxBookColumn(c.code), c.column);
    }
}

class AddUpTaxBookTest : public LedgerFixture {
  protected:
    const MonthEnds ends_ = BuildMonthEnds(2024);
    // The default limit of 12 counts the whole year, so only the tests about the limit have to
    // name one.
    TaxBookTotals Totals(const std::vector<LedgerEntry>& entries, std::uint16_t monthLimit = 12) {
        return AddUpTaxBook(Ledger(entries), ends_, monthLimit);
    }
};

// Adds the month cells with their signs. The three single figures lie outside the table and are
// not included, so a result of 0 can stand beside a filled YearStartSum.
long double Everything(const TaxBookTotals& totals) {
    long double sum = 0;
    for (const auto& month : totals.at)
        for (long double value : month) sum += value;
    return sum;
}

TEST_F(AddUpTaxBookTest, PlacesRecordsInTheMonthsOfTheYear) {
    const auto totals = Totals({
        EntryOn("-07", "311223", 1),   // previous year
        EntryOn("-07", "010124", 2),   // 1 January belongs to no month
        EntryOn("-07", "020124", 4),   // January
        EntryOn("-07", "290224", 8),   // February of a leap year
        EntryOn("-07", "311224", 16),  // December
        EntryOn("-07", "010125", 32),  // next year
        {"-07", 0, 0, 64},             // no date
    });
    EXPECT_EQ(totals.at[0][0], 4);
    EXPECT_EQ(totals.at[1][0], 8);
    EXPECT_EQ(totals.at[11][0], 16);
    // 4 + 8 + 16. The amounts are different powers of two, so a wrong sum tells which records were
    // let in or left out.
    EXPECT_EQ(Everything(totals), 28);
}

TEST_F(AddUpTaxBookTest, AddsRevenueColumnsAndSubtractsCostColumns) {
    const auto totals = Totals({
        EntryOn("-07", "100324", 100),
        EntryOn("-08", "100324", 100),
        EntryOn("-08", "110324", 30, true),
        EntryOn("-09", "100324", 9),
        EntryOn("-10", "100324", 10),
        EntryOn("-11", "100324", 11),
        EntryOn("-12", "100324", 100),
        EntryOn("-12", "110324", 40, true),
        EntryOn("-13", "100324", 13),
    });
    // Columns 7 to 9 are added and 10 to 13 subtracted, and the flag reverses either: column 8
    // gives 100 - 30 = 70, column 12 gives -100 + 40 = -60. No entry uses column 14, as one would
    // set off the column moves and change this row.
    const long double march[8] = {100, 70, 9, -10, -11, -60, -13, 0};
    for (int c = 0; c < 8; ++c) {
        SCOPED_TRACE(c + 7);
        EXPECT_EQ(totals.at[2][c], march[c]);
    }
}

TEST_F(AddUpTaxBookTest, CountsMonthsUpToTheLimitOnly) {
    const std::vector<LedgerEntry> entries = {
        EntryOn("-07", "150324", 1),
        EntryOn("-07", "010424", 2),  // April
        EntryOn("-17-I", "150224", 100),
        EntryOn("-17-I", "300424", 999),  // after the limit month: leaves the figure alone
        EntryOn("-17-I", "010124", 5),
        EntryOn("19", "150524", 7),
    };
    // With limit 3 the April sale and the stock-taking of 30 April drop out, so the one of 15
    // February stays the last. The year-start figure and code 19 do not depend on the limit.
    const auto three = Totals(entries, 3);
    EXPECT_EQ(three.at[2][0], 1);
    EXPECT_EQ(three.at[3][0], 0);
    EXPECT_EQ(three.PeriodLastAmount, 100);
    EXPECT_EQ(three.YearStartSum, 5);
    EXPECT_EQ(three.Code19Sum, 7);

    const auto none = Totals(entries, 0);
    EXPECT_EQ(Everything(none), 0);
    EXPECT_EQ(none.PeriodLastAmount, 0);
    EXPECT_EQ(none.YearStartSum, 5);
    EXPECT_EQ(none.Code19Sum, 7);

    const auto all = Totals(entries, 12);
    EXPECT_EQ(all.at[3][0], 2);
    EXPECT_EQ(all.PeriodLastAmount, 999);
}

TEST_F(AddUpTaxBookTest, NextYearReachesNoMonthWhateverTheLimit) {
    // Both dates lie after the end of December 2024, so even the full limit of 12 gives them no
    // month.
    const auto totals = Totals({EntryOn("-07", "020125", 1), EntryOn("-17-I", "020125", 3)});
    EXPECT_EQ(Everything(totals), 0);
    EXPECT_EQ(totals.PeriodLastAmount, 0);
}

TEST_F(AddUpTaxBookTest, InventoryFiguresTakeTheLastRecordAndSumTheYearStart) {
    struct Case {
        const char* name;
        std::vector<LedgerEntry> entries;
        long double yearStart;
        long double periodLast;
    };
    const Case cases[] = {
        {"February then March",
         {EntryOn("-17-I", "280224", 100), EntryOn("-17-I", "310324", 250)},
         0,
         250},
        {"March then February",
         {EntryOn("-17-I", "310324", 250), EntryOn("-17-I", "280224", 100)},
         0,
         100},
        {"two on 1 January",
         {EntryOn("-17-I", "010124", 100), EntryOn("-17-I", "010124", 250)},
         350,
         0},
        {"previous year and any suffix",
         {EntryOn("-17-I", "151123", 40), EntryOn("-17-Inwentarz", "010124", 2)},
         42,
         0},
        {"the sign flag is not applied",
         {EntryOn("-17-I", "010124", 40, true), EntryOn("-17-I", "100624", 60, true)},
         40,
         60},
        {"not an inventory code",
         {EntryOn("-17-i", "010124", 1), EntryOn("-17-", "100624", 1),
          EntryOn("17-I", "100624", 1)},
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto totals = Totals(c.entries);
        EXPECT_EQ(totals.YearStartSum, c.yearStart);
        EXPECT_EQ(totals.PeriodLastAmount, c.periodLast);
        // An inventory code has no column, so its amount must not show up in a month as well.
        EXPECT_EQ(Everything(totals), 0);
    }
}

TEST_F(AddUpTaxBookTest, Code19SumTakesTheExactCodeWhateverTheDate) {
    // Limit 0 closes every month, yet 10 + 20 + 40 = 70 is still reached. The near misses carry
    // 1000 each, so a match by prefix, suffix or trimmed blank would stand out.
    const auto totals = Totals(
        {
            EntryOn("19", "150624", 10),
            EntryOn("19", "010120", 20),  // years before
            {"19", 0, 1, 40},             // no date, sign flag not applied
            EntryOn("190", "150624", 1000),
            EntryOn("119", "150624", 1000),
            EntryOn("19 ", "150624", 1000),
        },
        0);
    EXPECT_EQ(totals.Code19Sum, 70);
}

TEST_F(AddUpTaxBookTest, PreviousCodeCacheGivesTheSameAsWorkingOutEveryRecord) {
    // A A B A, and runs of the two single-figure codes.
    const auto totals = Totals({
        EntryOn("-07", "100724", 1),
        EntryOn("-07", "100724", 2),
        EntryOn("-17-I", "100724", 50),
        EntryOn("-07", "100724", 4),
        EntryOn("19", "100724", 8),
        EntryOn("19", "100724", 16),
        EntryOn("-13", "100724", 32),
    });
    // The returning "-07" has to find its own column again, 1 + 2 + 4 = 7. If the result for
    // "-17-I" were kept for it, the 4 would replace the 50 in PeriodLastAmount.
    EXPECT_EQ(totals.at[6][0], 7);
    EXPECT_EQ(totals.at[6][13 - 7], -32);
    EXPECT_EQ(totals.PeriodLastAmount, 50);
    EXPECT_EQ(totals.Code19Sum, 24);
}

TEST_F(AddUpTaxBookTest, AddsInExtendedPrecision) {
    // In a double, 2^53 + 1 rounds back to 2^53, so adding 1 twice would change nothing. The sum
    // 2^53 + 2 does fit a double, so converting only at the end loses nothing. This needs a long
    // double with more precision than a double.
    const long double big = 9007199254740992.0L;  // 2^53
    const auto totals = Totals({
        EntryOn("-07", "100824", big),
        EntryOn("-07", "100824", 1),
        EntryOn("-07", "100824", 1),
        EntryOn("-17-I", "010124", big),
        EntryOn("-17-I", "010124", 1),
        EntryOn("-17-I", "010124", 1),
    });
    EXPECT_EQ(static_cast<double>(totals.at[7][0]), 9007199254740994.0);
    EXPECT_EQ(static_cast<double>(totals.YearStartSum), 9007199254740994.0);
}

TEST_F(AddUpTaxBookTest, MovesColumnsAfterTheLastRecord) {
    // Column 14 present, column 12 empty: 13 and 14 both move one place left.
    const auto moved = Totals({
        EntryOn("-13", "100124", 13),
        EntryOn("-14", "100124", 14),
        EntryOn("-14", "100224", 140),
    });
    // Column 14 is copied, not emptied, so its amount stands in both 13 and 14. February has
    // nothing in column 13 and so gets 0 in column 12, because the move is decided for the period
    // and not month by month.
    EXPECT_EQ(moved.at[0][12 - 7], -13);
    EXPECT_EQ(moved.at[0][13 - 7], -14);
    EXPECT_EQ(moved.at[0][14 - 7], -14);
    EXPECT_EQ(moved.at[1][12 - 7], 0);
    EXPECT_EQ(moved.at[1][13 - 7], -140);
    EXPECT_EQ(moved.at[1][14 - 7], -140);
}

TEST(MoveTaxBookColumnsTest, FollowsThePeriodSums) {
    constexpr int k12 = 5, k13 = 6, k14 = 7;
    struct Case {
        const char* name;
        std::uint16_t limit;
        // Months 1 and 2, columns 12, 13, 14 before and after.
        long double before[2][3];
        long double after[2][3];
    };
    // The sums of columns 12 and 14 over the months up to the limit decide the move, and every
    // month then follows. In the last case month 1 alone gives 0 for column 12 and 14 for column
    // 14, so month 2 moves too and its 12 is overwritten by 130. Summed over both months, column
    // 14 would be 14 - 14 = 0 and nothing would move.
    const Case cases[] = {
        {"column 12 empty: 13 and 14 move left",
         12,
         {{0, 13, 14}, {0, 130, 0}},
         {{13, 14, 14}, {130, 0, 0}}},
        {"column 12 used: only 14 moves into 13",
         12,
         {{12, 13, 14}, {0, 130, 0}},
         {{12, 14, 14}, {0, 0, 0}}},
        {"column 14 cancels out: nothing moves",
         12,
         {{0, 13, 50}, {0, 130, -50}},
         {{0, 13, 50}, {0, 130, -50}}},
        {"column 12 cancels out: counts as empty",
         12,
         {{5, 13, 14}, {-5, 130, 0}},
         {{13, 14, 14}, {130, 0, 0}}},
        {"limit 0: nothing moves", 0, {{0, 13, 14}, {0, 130, 0}}, {{0, 13, 14}, {0, 130, 0}}},
        {"sums up to the limit only, moves all months",
         1,
         {{0, 13, 14}, {12, 130, -14}},
         {{13, 14, 14}, {130, -14, -14}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only months 1 and 2 are filled in below. The cases with limit 12 sum the other ten
        // months too, so they count on new totals starting at zero.
        TaxBookTotals totals;
        for (int m = 0; m < 2; ++m) {
            totals.at[m][k12] = c.before[m][0];
            totals.at[m][k13] = c.before[m][1];
            totals.at[m][k14] = c.before[m][2];
        }
        totals.at[0][0] = 7;  // other columns stay
        MoveTaxBookColumns(totals, c.limit);
        for (int m = 0; m < 2; ++m) {
            SCOPED_TRACE(m + 1);
            EXPECT_EQ(totals.at[m][k12], c.after[m][0]);
            EXPECT_EQ(totals.at[m][k13], c.after[m][1]);
            EXPECT_EQ(totals.at[m][k14], c.after[m][2]);
        }
        EXPECT_EQ(totals.at[0][0], 7);
    }
}

}  // namespace
}  // namespace txrv
