#include "ledger/revenue_totals.h"
#include "platform/native_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ledger/reader.h"
#include "ledger_fixture.h"

namespace txrv {
namespace {

TEST(RevenueColumnTest, MapsCodesByTheirRateSlice) {
    struct Case {
        std::string code;
        int column;
    };
    const Case cases[] = {
        {"-0 -20", 1},       {"-0 -20 ", 1}, {"-0 -17", 2},  {"-0 -17 ", 2},
        {"-0 -8.5", 3},      {"-0X-8.5", 3},  // the third character is not looked at
        {"-0 -8.5 more", 3}, {"-0 -5.5", 4}, {"-0 -3", 5},   {"-0 -3 ", 5},
        {"-0 -3  ", 5},      {"-0 -10", 6},  {"-0 -10 ", 0},  // "-10 " is not in the lookup text
        {"-0 -1", 2},                                         // "-1" is found first at "-17"
        {"-0  -17", 1},                                      // " -17" starts one place before "-17"
        {"-0 xxx", 0},                                       // position 1
        {"-0 x", 0},         {"-0 -2", 1},   {"-0 20", 1},   // position 6
        {"-0 .5", 3},                                        // position 17
        {"-0 5 -3", 4},      {"-0 -7", 0},   {"-1 -20", 0},  // must begin with "-0"
        {"0- -20", 0},       {"10 -20", 0},  {"-05", 0},     // fewer than 4 characters: empty slice
        {"-0", 0},           {"", 0},        {"19", 0},      {"18", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.code + "\"");
        EXPECT_EQ(RevenueColumn(c.code), c.column);
    }
}

class AddUpRevenueTest : public LedgerFixture {
  protected:
    const MonthEnds ends_ = BuildMonthEnds(2024);
    RevenueTotals Totals(const std::vector<LedgerEntry>& entries) {
        return AddUpRevenue(Ledger(entries), ends_);
    }
};

// The sum of every element, to show what reached no month.
long double Everything(const RevenueTotals& totals) {
    long double sum = 0;
    for (const auto& month : totals.at)
        for (long double value : month) sum += value;
    return sum;
}

TEST_F(AddUpRevenueTest, PlacesRecordsInTheMonthsOfTheYear) {
    const auto totals = Totals({
        EntryOn("-0 -20", "311223", 1),   // previous year
        EntryOn("-0 -20", "010124", 2),   // 1 January belongs to no month
        EntryOn("-0 -20", "020124", 4),   // January
        EntryOn("-0 -20", "310124", 8),   // January
        EntryOn("-0 -20", "010224", 16),  // February
        EntryOn("-0 -20", "311224", 32),  // December
        EntryOn("-0 -20", "010125", 64),  // next year
        {"-0 -20", 0, 0, 128},            // no date
    });
    EXPECT_EQ(totals.at[0][0], 12);
    EXPECT_EQ(totals.at[1][0], 16);
    EXPECT_EQ(totals.at[11][0], 32);
    EXPECT_EQ(Everything(totals), 60);
}

TEST_F(AddUpRevenueTest, PutsEachRateInItsColumn) {
    const auto totals = Totals({
        EntryOn("-0 -20", "150324", 1),
        EntryOn("-0 -17", "150324", 2),
        EntryOn("-0 -8.5", "150324", 3),
        EntryOn("-0 -5.5", "150324", 4),
        EntryOn("-0 -3", "150324", 5),
        EntryOn("-0 -10", "150324", 6),
        EntryOn("-07", "150324", 100),  // a tax-book code
        EntryOn("18", "150324", 100),
        EntryOn("19", "150324", 100),
    });
    for (int column = 1; column <= 6; ++column) EXPECT_EQ(totals.at[2][column - 1], column);
    EXPECT_EQ(totals.at[2][6], 0);
    EXPECT_EQ(totals.at[2][7], 0);
    EXPECT_EQ(Everything(totals), 21);
}

TEST_F(AddUpRevenueTest, NegativeFlagLowersTheTotal) {
    const auto totals = Totals({
        EntryOn("-0 -17", "100424", 123.45L),
        EntryOn("-0 -17", "110424", 123.45L, true),
        EntryOn("-0 -3", "100424", 100),
        EntryOn("-0 -3", "110424", 30, true),
    });
    EXPECT_EQ(totals.at[3][1], 0);
    EXPECT_FALSE(std::signbit(totals.at[3][1]));
    EXPECT_EQ(totals.at[3][4], 70);
}

TEST_F(AddUpRevenueTest, ARunOfOneCodeKeepsTheColumnOfItsFirstRecord) {
    // A A B A: the returning code is worked out again, with the same result.
    const auto totals = Totals({
        EntryOn("-0 -5.5", "100524", 1),
        EntryOn("-0 -5.5", "100524", 2),
        EntryOn("-07", "100524", 100),
        EntryOn("-0 -5.5", "100524", 4),
    });
    EXPECT_EQ(totals.at[4][3], 7);
    EXPECT_EQ(Everything(totals), 7);
}

TEST_F(AddUpRevenueTest, AddsInExtendedPrecision) {
    // 2^53 + 1 + 1: a double total would lose both ones.
    const long double big = 9007199254740992.0L;
    const auto totals = Totals({
        EntryOn("-0 -20", "100624", big),
        EntryOn("-0 -20", "100624", 1),
        EntryOn("-0 -20", "100624", 1),
    });
    EXPECT_EQ(totals.at[5][0], big + 2);
    EXPECT_EQ(static_cast<double>(totals.at[5][0]), 9007199254740994.0);
}

TEST_F(AddUpRevenueTest, ReadsAProgramNameWithBackslashes) {
    std::filesystem::create_directories(folder_ / "Firma 2024");
    WriteLedger(folder_ / "Firma 2024" / "KS.DFX", {EntryOn("-0 -20", "100124", 5)});
    // A name that begins with "\" starts at the root.
    std::string name = (folder_ / "Firma 2024" / "KS.DFX").string();
    std::replace(name.begin(), name.end(), '/', '\\');
    EXPECT_EQ(AddUpRevenue(NativePath(name), ends_).at[0][0], 5);
}

TEST_F(AddUpRevenueTest, AnEmptyLedgerFails) { EXPECT_THROW(Totals({}), IoError); }

}  // namespace
}  // namespace txrv
