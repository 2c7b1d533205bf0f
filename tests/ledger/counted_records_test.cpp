#include "ledger/counted_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <vector>

#include "ledger/reader.h"
#include "ledger/revenue_totals.h"
#include "ledger/tax_book_totals.h"
#include "ledger_fixture.h"

namespace txrv {
namespace {

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// Every rule of the tax book: each column, the sign flag, runs of one code, records of the
// years before and after, day 0, 1 January, stock-takings, "19" and the month limit; the
// amounts are ones whose sum depends on the order of adding.
const std::vector<LedgerEntry> kTaxBookEntries = {
    EntryOn("-07", "150124", 0.1L),
    EntryOn("-07", "160124", 0.2L),  // same code: the column is kept
    EntryOn("-07", "170124", 1.0L / 3, true),
    EntryOn("-08", "100224", 1e-20L),
    EntryOn("-08", "110224", 1),
    EntryOn("-09", "290224", 0.7L),
    EntryOn("-10", "010324", 250.01L),
    EntryOn("-10", "020324", 0.3L, true),
    EntryOn("-11", "310324", 30),
    EntryOn("-12", "010424", 40.4L),
    EntryOn("-13", "020424", 5.5L),
    EntryOn("-14", "030424", 7.25L),  // column 14 moves into 13
    EntryOn("-07", "010124", 99),     // 1 January: no month
    EntryOn("-07", "311223", 98),     // the year before
    EntryOn("-07", "020125", 97),     // the year after
    {"-07", 0, 0, 96},                // day 0
    EntryOn("-07", "010524", 95),     // after the limit below
    EntryOn("-06", "100124", 94),     // the book's form, but no column
    EntryOn("-17-I", "010124", 100),
    EntryOn("-17-I", "311223", 0.1L),
    EntryOn("-17-I", "150224", 250),
    EntryOn("-17-I", "150324", 77.7L),
    EntryOn("-17-I", "150624", 1),  // after the limit: not counted
    EntryOn("19", "010622", 19),
    EntryOn("19", "050324", 0.2L),
    EntryOn("x19", "050324", 1000),  // not exactly "19"
    EntryOn("-07", "300424", 0.2L),  // back to a code seen before
};

// The records of no column of months 1 to `limit` as the totals add them: each month's in file
// order, then the months in order.
long double UncountedByMonth(const std::filesystem::path& ledger, StatementKind kind,
                             const MonthEnds& monthEnds, std::uint16_t limit) {
    long double sum = 0;
    for (int month = 1; month <= limit; ++month) {
        RecordFilter filter;
        filter.month = month;
        filter.column = kUncountedGroup;
        ForEachCountedGroup(
            ledger, kind, monthEnds, limit, filter, [](const CountedRecord&) {},
            [&](const GroupSum& group) { sum += group.sum; });
    }
    return sum;
}

// The tax book's totals as its groups give them, record by record; the records of no column
// into `uncounted`, and the records listed into `listed`.
TaxBookTotals TaxBookFromGroups(const std::filesystem::path& ledger, const MonthEnds& monthEnds,
                                std::uint16_t limit, GroupSum& uncounted,
                                std::vector<std::size_t>& listed) {
    TaxBookTotals fromGroups;
    ForEachCountedGroup(
        ledger, StatementKind::TaxBook, monthEnds, limit, {},
        [&](const CountedRecord& counted) { listed.push_back(counted.index); },
        [&](const GroupSum& group) {
            if (group.column == kUncountedGroup) {
                uncounted = group;
            } else if (group.column == kInventoryGroup) {
                fromGroups.YearStartSum = group.yearStartSum;
                fromGroups.PeriodLastAmount = group.periodLastAmount;
            } else if (group.column == kCode19Group) {
                fromGroups.Code19Sum = group.sum;
            } else {
                fromGroups.at[group.month - 1][group.column - 7] = group.sum;
            }
        });
    MoveTaxBookColumns(fromGroups, limit);
    return fromGroups;
}

// Whether the totals of the ledger are its groups' bit for bit, with as many records of no
// column as `uncounted` and their amounts added month by month.
void ExpectTheGroups(const std::filesystem::path& ledger, const MonthEnds& monthEnds,
                     std::uint16_t limit, const TaxBookTotals& fromGroups,
                     const GroupSum& uncounted, const TaxBookTotals& totals) {
    for (int m = 0; m < 12; ++m) {
        for (int c = 0; c < 8; ++c) {
            EXPECT_TRUE(SameBits(fromGroups.at[m][c], totals.at[m][c]))
                << "month " << m + 1 << " column " << c + 7;
        }
    }
    EXPECT_TRUE(SameBits(fromGroups.YearStartSum, totals.YearStartSum));
    EXPECT_TRUE(SameBits(fromGroups.PeriodLastAmount, totals.PeriodLastAmount));
    EXPECT_TRUE(SameBits(fromGroups.Code19Sum, totals.Code19Sum));
    EXPECT_EQ(uncounted.records, totals.tally.uncounted);
    EXPECT_TRUE(SameBits(UncountedByMonth(ledger, StatementKind::TaxBook, monthEnds, limit),
                         totals.tally.uncountedSum));
}

// The revenue register's totals as its groups give them; the records of no rate into
// `uncounted`, and how many records were listed into `records`.
RevenueTotals RevenueFromGroups(const std::filesystem::path& ledger, const MonthEnds& monthEnds,
                                GroupSum& uncounted, std::size_t& records) {
    RevenueTotals fromGroups;
    ForEachCountedGroup(
        ledger, StatementKind::Revenue, monthEnds, 12, {}, [&](const CountedRecord&) { ++records; },
        [&](const GroupSum& group) {
            if (group.column == kUncountedGroup) {
                uncounted = group;
            } else {
                fromGroups.at[group.month - 1][group.column - 1] = group.sum;
            }
        });
    return fromGroups;
}

void ExpectTheGroups(const std::filesystem::path& ledger, const MonthEnds& monthEnds,
                     const RevenueTotals& fromGroups, const GroupSum& uncounted,
                     const RevenueTotals& totals) {
    for (int m = 0; m < 12; ++m) {
        for (int c = 0; c < 8; ++c) {
            EXPECT_TRUE(SameBits(fromGroups.at[m][c], totals.at[m][c])) << m + 1 << " " << c + 1;
        }
    }
    EXPECT_EQ(uncounted.records, totals.tally.uncounted);
    EXPECT_TRUE(SameBits(UncountedByMonth(ledger, StatementKind::Revenue, monthEnds, 12),
                         totals.tally.uncountedSum));
}

TEST_F(LedgerFixture, TaxBookGroupsAddUpToTheTotalsExactly) {
    const auto ledger = Ledger(kTaxBookEntries);
    const MonthEnds monthEnds = BuildMonthEnds(2024);
    constexpr std::uint16_t kLimit = 4;

    GroupSum uncounted;
    std::vector<std::size_t> listed;
    const TaxBookTotals fromGroups =
        TaxBookFromGroups(ledger, monthEnds, kLimit, uncounted, listed);
    const TaxBookTotals totals = AddUpTaxBook(ledger, monthEnds, kLimit);
    ExpectTheGroups(ledger, monthEnds, kLimit, fromGroups, uncounted, totals);
    EXPECT_TRUE(SameBits(uncounted.sum, totals.tally.uncountedSum));
    // Month by month, column by column, then stock-takings, "19" and the records of no
    // column; file order within.
    EXPECT_EQ(listed, (std::vector<std::size_t>{0, 1,  2,  3,  4,  5,  6,  7,  8,  26,
                                                9, 10, 11, 18, 19, 20, 21, 23, 24, 17}));
}

TEST_F(LedgerFixture, CountedRecordsCarryTheirSignMonthAndColumn) {
    const auto ledger = Ledger(kTaxBookEntries);
    std::vector<CountedRecord> seen;
    std::vector<LedgerRecord> records;
    ForEachCountedRecord(ledger, StatementKind::TaxBook, BuildMonthEnds(2024), 4,
                         [&](const CountedRecord& counted) {
                             seen.push_back(counted);
                             records.push_back(*counted.record);
                         });
    ASSERT_EQ(seen.size(), 20u);
    EXPECT_EQ(seen[2].index, 2u);  // -07, negative: subtracted
    EXPECT_EQ(seen[2].counted, -(1.0L / 3));
    EXPECT_EQ(seen[6].counted, -250.01L);  // -10: subtracted
    EXPECT_EQ(seen[7].counted, 0.3L);      // -10, negative: added
    EXPECT_EQ(seen[7].month, 3);
    EXPECT_EQ(seen[7].column, 10);
    EXPECT_EQ(seen[12].index, 17u);  // -06: the book's form, in no column
    EXPECT_EQ(seen[12].column, kUncountedGroup);
    EXPECT_EQ(seen[12].month, 1);
    EXPECT_EQ(seen[12].counted, 94);
    EXPECT_EQ(seen[13].column, kInventoryGroup);  // dated 1 January: the year-start stock
    EXPECT_EQ(seen[13].month, 0);
    EXPECT_EQ(seen[17].column, kCode19Group);  // "19" of 2022 counts too
    EXPECT_EQ(seen[17].month, 0);
    EXPECT_EQ(seen[19].index, 26u);
}

TEST_F(LedgerFixture, RevenueGroupsAddUpToTheTotalsExactly) {
    const auto ledger = Ledger({
        EntryOn("-0 -20", "020124", 0.1L),
        EntryOn("-0 -20", "310124", 0.2L),
        EntryOn("-0 -20", "310124", 0.3L, true),
        EntryOn("-0x-8.5", "150224", 1.0L / 3),
        EntryOn("-0 -10", "311224", 6.25L),
        EntryOn("-0 -10 ", "311224", 6),  // seven characters: no rate
        EntryOn("-0 -20", "010124", 99),  // 1 January
        EntryOn("-0 -20", "010125", 98),  // the year after
        EntryOn("-07", "150124", 97),
        EntryOn("-0 -3", "150524", 5),
        EntryOn("-0 -5.5", "150524", 4, true),
        EntryOn("-0 -17", "150524", 2),
        EntryOn("-0 -20", "050124", 1e-30L),
    });
    const MonthEnds monthEnds = BuildMonthEnds(2024);
    GroupSum uncounted;
    std::size_t records = 0;
    const RevenueTotals fromGroups = RevenueFromGroups(ledger, monthEnds, uncounted, records);
    const RevenueTotals totals = AddUpRevenue(ledger, monthEnds);
    ExpectTheGroups(ledger, monthEnds, fromGroups, uncounted, totals);
    EXPECT_EQ(records, 10u);
    EXPECT_EQ(uncounted.records, 1u);  // "-0 -10 ": the register's form, no rate
    EXPECT_EQ(uncounted.sum, 6);
    EXPECT_EQ(totals.tally.uncounted, 1u);
    EXPECT_EQ(totals.tally.uncountedSum, 6);
}

TEST_F(LedgerFixture, ALedgerOfManyBlocksAddsUpAsItsGroupsRecordByRecord) {
    // Several blocks of runs of codes of both statements and of stock-takings and "19", dates
    // over the year and beyond it, and amounts whose sums depend on the order of adding; one
    // month and column takes far more records than the others.
    static const char* const kCodes[] = {"-07",
                                         "-08",
                                         "-10",
                                         "-14",
                                         "-06",
                                         "-0 -20",
                                         "-0 -3",
                                         "-0 -15",
                                         "-17-I",
                                         "19",
                                         "-07 sprzedaz detaliczna"};
    const MonthEnds monthEnds = BuildMonthEnds(2024);
    std::vector<LedgerEntry> entries;
    unsigned state = 7;
    const char* code = kCodes[0];
    for (std::size_t i = 0; i < 3 * LedgerFile::kBlockRecords + 5; ++i) {
        state = state * 1103515245u + 12345u;
        if (state % 5 == 0) code = kCodes[(state >> 8) % std::size(kCodes)];
        const bool busy = (state >> 20) % 3 == 0;
        const auto date =
            static_cast<DayNumber>(busy ? monthEnds[2] : monthEnds[0] - 3 + (state >> 9) % 372);
        const long double amount = (state >> 12) % 4 == 0 ? 1e17L : 0.1L * ((state >> 14) % 97);
        entries.push_back(
            {busy ? "-07" : code, date, std::uint8_t((state >> 16) % 5 == 0), amount});
    }
    const auto ledger = Ledger(entries);

    for (const std::uint16_t limit : {std::uint16_t{12}, std::uint16_t{5}}) {
        SCOPED_TRACE(limit);
        GroupSum uncounted;
        std::vector<std::size_t> listed;
        const TaxBookTotals fromGroups =
            TaxBookFromGroups(ledger, monthEnds, limit, uncounted, listed);
        ExpectTheGroups(ledger, monthEnds, limit, fromGroups, uncounted,
                        AddUpTaxBook(ledger, monthEnds, limit));
    }
    GroupSum uncounted;
    std::size_t records = 0;
    const RevenueTotals fromGroups = RevenueFromGroups(ledger, monthEnds, uncounted, records);
    ExpectTheGroups(ledger, monthEnds, fromGroups, uncounted, AddUpRevenue(ledger, monthEnds));
}

TEST_F(LedgerFixture, AFilterListsOneMonthAndColumn) {
    const auto ledger = Ledger(kTaxBookEntries);
    RecordFilter filter;
    filter.month = 1;
    filter.column = 7;
    std::vector<std::size_t> listed;
    std::vector<GroupSum> groups;
    ForEachCountedGroup(
        ledger, StatementKind::TaxBook, BuildMonthEnds(2024), 12, filter,
        [&](const CountedRecord& counted) { listed.push_back(counted.index); },
        [&](const GroupSum& group) { groups.push_back(group); });
    EXPECT_EQ(listed, (std::vector<std::size_t>{0, 1, 2}));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].records, 3u);
    EXPECT_EQ(groups[0].sum, 0.1L + 0.2L - 1.0L / 3);
}

}  // namespace
}  // namespace txrv
