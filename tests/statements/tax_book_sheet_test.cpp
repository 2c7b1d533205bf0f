/*
 * Runs WriteTaxBookSheet on a spreadsheet that records its calls, and compares the writes, order
 * included, with lists spelled out here. A test typically fills the ledger with UseLedger, calls
 * the layout with a month limit, then looks at Writes() or at the cells in workbook_. The fixture
 * puts a title into B4 beforehand, because the layout writes only when its title search ends
 * there. TotalCellTest needs no sheet and checks how a total becomes an empty text or a number.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/io_error.h"
#include "statement_fixture.h"
#include "statements/total_cell.h"

namespace txrv::statements::testing {
namespace {

const int kSheetColumns[] = {3, 4, 6, 7, 8, 9};  // book columns 7, 8, 10, 11, 12, 13

class TaxBookSheetTest : public StatementTest {
  protected:
    void SetUp() override {
        StatementTest::SetUp();
        // The year differs from the 2024 the tests expect, so a title left unchanged would fail.
        workbook_.SetText(4, 2, "Zestawienie za rok 2019");
    }

    // The expected writes of the 72 monthly cells; `filled` gives the non-empty ones.
    static std::vector<std::string> MonthlyWrites(
        const std::map<std::pair<int, int>, std::string>& filled) {
        std::vector<std::string> writes;
        for (int month = 1; month <= 12; ++month) {
            for (const int column : kSheetColumns) {
                // Months take every second row, from 8 for January to 30 for December: month 4
                // gives 2 * 4 + 6 = 14.
                const auto it = filled.find({2 * month + 6, column});
                // A month without a total still gets a write, an empty text, so the list has 72
                // entries whatever `filled` holds.
                writes.push_back(Write(2 * month + 6, column,
                                       it == filled.end() ? "Text:" : "Double:" + it->second));
            }
        }
        return writes;
    }

    // The writes into J42 and J48.
    std::vector<std::string> StockWrites() const {
        std::vector<std::string> writes;
        for (const auto& write : Writes()) {
            // The comma after 10 ends the column number, so column 100 would not match.
            if (write.starts_with("SetCell(42,10,") || write.starts_with("SetCell(48,10,")) {
                writes.push_back(write);
            }
        }
        return writes;
    }
};

TEST_F(TaxBookSheetTest, WritesHeaderMonthsAndIncomeCellsInOrder) {
    // Dates are day, month, year. Codes -07 and -08 go to sheet columns 3 and 4 as they are; -10
    // to -13 go to columns 6 to 9 with the sign turned. The flag `true` turns the sign of a
    // record: 70 in -13 counts as -70 and is written as 70.
    UseLedger({
        EntryOn("-07", "010124", 77),  // 1 January belongs to no month
        EntryOn("-07", "150124", 1000.5),
        EntryOn("-08", "100224", 0.004),
        EntryOn("-08", "050324", 100),
        EntryOn("-08", "060324", 100, true),  // cancels the one before: an empty cell
        EntryOn("-10", "120424", 250),        // costs are subtracted
        EntryOn("-11", "120424", -30),
        EntryOn("-12", "010524", 400),
        EntryOn("-13", "310524", 70, true),
        EntryOn("-07", "311224", 5),
        EntryOn("-17-I", "010124", -500),
        EntryOn("-17-I", "150324", 300),
        EntryOn("19", "100224", 123.25),
    });

    ASSERT_EQ(WriteTaxBookSheet(*app_, context_, 12), TaxBookOutcome::Written);

    std::vector<std::string> expected = {
        Write(2, 2, "TextByReference:" + context_.entityName),
        Write(3, 2, "Text:NIP: 123-456-78-90"),
        Write(4, 2, "Text:Zestawienie za rok 2024"),
    };
    // The temporary list lives until the loop ends, so its strings can be moved out.
    for (auto& write : MonthlyWrites({{{8, 3}, "1000.5"},
                                      {{10, 4}, "0.004"},
                                      {{14, 6}, "-250"},
                                      {{14, 7}, "30"},
                                      {{16, 8}, "-400"},
                                      {{16, 9}, "70"},
                                      {{30, 3}, "5"}})) {
        expected.push_back(std::move(write));
    }
    // J42 and J48 are written twice, the currency zero first; in the other order the zero would
    // replace the number.
    for (const auto& write : {
             Write(34, 2, "TextByReference:" + context_.entityName),
             Write(35, 2, "Text:NIP: 123-456-78-90"),
             Write(36, 2, "Text:Obliczenie dochodu w roku 2024"),
             Write(42, 10, "Currency"),
             Write(48, 10, "Currency"),
             Write(42, 10, "Double:500"),
             Write(48, 10, "Double:-300"),
             Write(65, 10, "Double:123.25"),
         }) {
        expected.push_back(write);
    }
    EXPECT_EQ(Writes(), expected);
    EXPECT_EQ(spreadsheet_.CallsStartingWith("Select"), std::vector<std::string>{"Select(B4)"});
    // Column E (book column 9) and the rows between the months stay as they were.
    EXPECT_EQ(workbook_.Find(8, 5), nullptr);
    EXPECT_EQ(workbook_.Find(9, 3), nullptr);
}

TEST_F(TaxBookSheetTest, MonthsAfterTheLimitGetEmptyTexts) {
    // With limit 5, May still counts: its -20 is written as 20 in row 16. June and December stay
    // empty texts despite their records.
    UseLedger({
        EntryOn("-07", "150124", 10),
        EntryOn("-13", "200524", -20),
        EntryOn("-07", "100624", 999),
        EntryOn("-12", "311224", -40),
    });
    ASSERT_EQ(WriteTaxBookSheet(*app_, context_, 5), TaxBookOutcome::Written);
    const auto writes = Writes();
    const auto monthly = MonthlyWrites({{{8, 3}, "10"}, {{16, 9}, "20"}});
    // Without this check the iterators below could run past the end of a shorter list.
    ASSERT_GE(writes.size(), 3 + monthly.size());
    EXPECT_EQ(std::vector<std::string>(writes.begin() + 3, writes.begin() + 3 + monthly.size()),
              monthly);
}

// J42 shows the year-start amount without its sign and J48 the period amount with its sign turned.
// Both depend on the period amount: at zero or below, even a year start of 700 is not written.
TEST_F(TaxBookSheetTest, StockCellsHoldTheCurrencyZeroUnlessThePeriodAmountIsAboveZero) {
    struct Case {
        const char* name;
        std::vector<LedgerEntry> ledger;
        std::vector<std::string> writes;
    };
    // A record of 31 December 2023 gives the year-start amount just as one of 1 January 2024 does.
    const std::vector<Case> cases = {
        {"period amount above zero",
         {EntryOn("-17-I", "010124", -500), EntryOn("-17-I", "150324", 300)},
         {Write(42, 10, "Currency"), Write(48, 10, "Currency"), Write(42, 10, "Double:500"),
          Write(48, 10, "Double:-300")}},
        {"year start positive",
         {EntryOn("-17-I", "311223", 700), EntryOn("-17-I", "150324", 0.5)},
         {Write(42, 10, "Currency"), Write(48, 10, "Currency"), Write(42, 10, "Double:700"),
          Write(48, 10, "Double:-0.5")}},
        {"no period amount",
         {EntryOn("-17-I", "010124", 700)},
         {Write(42, 10, "Currency"), Write(48, 10, "Currency")}},
        {"period amount below zero",
         {EntryOn("-17-I", "010124", 700), EntryOn("-17-I", "150324", -300)},
         {Write(42, 10, "Currency"), Write(48, 10, "Currency")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the calls of the previous case must go and B4, which it
        // rewrote, gets its old title back.
        spreadsheet_.ClearCalls();
        workbook_.SetText(4, 2, "Zestawienie za rok 2019");
        UseLedger(c.ledger);
        ASSERT_EQ(WriteTaxBookSheet(*app_, context_, 12), TaxBookOutcome::Written);
        EXPECT_EQ(StockWrites(), c.writes);
    }
}

// Unlike an empty month, a zero here is written as a number, and it is the last write of the
// layout.
TEST_F(TaxBookSheetTest, Code19CellIsANumberEvenWithoutRecords) {
    UseLedger({EntryOn("-07", "150124", 10)});
    ASSERT_EQ(WriteTaxBookSheet(*app_, context_, 12), TaxBookOutcome::Written);
    EXPECT_EQ(Writes().back(), Write(65, 10, "Double:0"));
}

TEST_F(TaxBookSheetTest, TitleKeepsOnlyWhatLiesBeyond99CharactersAfterTheMark) {
    const std::string words = "Zestawienie za rok";
    // The 99 characters after "za rok" are dropped and the new year goes at the end: 99 times x
    // and "TAIL" leave "za rokTAIL 2024", while the 15 characters of " 2019 (korekta)" vanish
    // whole.
    const struct {
        std::string tail;
        std::string kept;
    } cases[] = {
        {"", ""},
        {" 2019 (korekta)", ""},
        {std::string(99, 'x'), ""},
        {std::string(99, 'x') + "TAIL", "TAIL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail);
        workbook_.SetText(4, 2, words + c.tail);
        ASSERT_EQ(WriteTaxBookSheet(*app_, context_, 12), TaxBookOutcome::Written);
        EXPECT_EQ(workbook_.Text(4, 2), words + c.kept + " 2024");
    }
}

TEST_F(TaxBookSheetTest, LedgerErrorComesAfterTheHeader) {
    // The three header writes come before the ledger is opened, so they remain when the read
    // throws.
    context_.ledgerFile = folder_ / "MISSING.DFX";
    EXPECT_THROW(WriteTaxBookSheet(*app_, context_, 12), IoError);
    EXPECT_EQ(Writes().size(), 3u);
}

// Both zeros compare equal, so the sign makes no difference. The last check looks at the kind
// alone, since such a small value can become 0 as a double.
TEST(TotalCellTest, ZeroOfEitherSignIsAnEmptyTextAndAnythingElseANumber) {
    EXPECT_EQ(TotalCell(0.0L), office::CellValue::Text(""));
    EXPECT_EQ(TotalCell(-0.0L), office::CellValue::Text(""));
    EXPECT_EQ(TotalCell(0.004L), office::CellValue::Double(0.004));
    EXPECT_EQ(TotalCell(-12.5L), office::CellValue::Double(-12.5));
    // Below the smallest double but not zero: still a number, not an empty cell.
    EXPECT_EQ(TotalCell(1e-4000L).kind, office::CellValue::Kind::Double);
}

// The layout tells what it counted, when asked: records of no book column up to the month
// limit only.
TEST_F(TaxBookSheetTest, TellsTheTallyOfTheLedger) {
    UseLedger({EntryOn("-07", "150324", 10), EntryOn("-05", "150324", 3),
               EntryOn("-15", "150424", 4, true), EntryOn("-06", "150524", 99)});
    StatementTally tally;
    context_.tally = &tally;
    ASSERT_EQ(WriteTaxBookSheet(*app_, context_, 4), TaxBookOutcome::Written);
    // The month limit does not apply to this count: the May record is in it.
    EXPECT_EQ(tally.recordsInMonths, 4u);
    // Only -05 and -15 count here, as -06 lies in May, after limit 4. Their sum is 3 - 4 = -1, the
    // flagged record being subtracted.
    EXPECT_EQ(tally.uncounted, 2u);
    EXPECT_EQ(tally.uncountedSum, -1);
}

}  // namespace
}  // namespace txrv::statements::testing
