/*
 * Runs WriteRevenueSheet on an in-memory workbook and checks which cells it writes, in what order,
 * and what it calls afterwards. Each test prepares the fixture's ledger, cells or context, calls
 * the layout, then looks at the recorded calls or at the cells. The two views differ: the calls
 * show order and the writes of an empty text, while the cells show only the end state, in which an
 * empty text leaves no cell. The layout goes header, monthly totals, column widths, hidden
 * columns, final selection, and the tests hold it to that sequence.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/io_error.h"
#include "statement_fixture.h"

namespace txrv::statements::testing {
namespace {

using RevenueSheetTest = StatementTest;

TEST_F(RevenueSheetTest, WritesHeaderThenAllTwelveMonthsOfTheSixRates) {
    UseLedger({
        EntryOn("-0 -20", "010124", 55),  // 1 January belongs to no month
        EntryOn("-0 -20", "020124", 1200.25), EntryOn("-0 -17", "290224", 300),
        EntryOn("-0 -8.5", "150324", 80),
        EntryOn("-0 -8.5", "160324", 80, true),  // cancels the one before: an empty cell
        EntryOn("-0 -5.5", "300424", 10, true),  // a negative total
        EntryOn("-0 -3", "310524", 0.01), EntryOn("-0 -10", "311224", 999),
        EntryOn("18", "150624", 40),  // not a rate: written nowhere
    });
    workbook_.SetText(1, 1, "Zestawienie przychod\xF3w w roku");

    WriteRevenueSheet(*app_, context_);

    // The order counts: P1, then P3, then the title in A1, all ahead of the first monthly figure.
    std::vector<std::string> expected = {
        Write(1, 16, "TextByReference:" + context_.entityName),
        Write(3, 16, "Text:NIP: 123-456-78-90"),
        Write(1, 1, "Text:Zestawienie przychod\xF3w w roku 2024"),
    };
    // Keys are row and column: the row is the month plus 4, the column twice the rate's place. The
    // places run 20, 17, 8.5, 5.5, 3, 10, so December's 999 at 10% lands in row 16, column 12.
    const std::map<std::pair<int, int>, std::string> filled = {
        {{5, 2}, "1200.25"}, {{6, 4}, "300"}, {{8, 8}, "-10"}, {{9, 10}, "0.01"}, {{16, 12}, "999"},
    };
    // All 72 cells are written, month by month; a total of zero goes out as an empty text, not as
    // the number 0.
    for (int month = 1; month <= 12; ++month) {
        for (int rate = 1; rate <= 6; ++rate) {
            const auto it = filled.find({month + 4, 2 * rate});
            expected.push_back(
                Write(month + 4, 2 * rate, it == filled.end() ? "Text:" : "Double:" + it->second));
        }
    }
    EXPECT_EQ(Writes(), expected);
    EXPECT_EQ(workbook_.Text(8, 8), "-10");
    EXPECT_EQ(workbook_.Find(7, 6), nullptr);
}

TEST_F(RevenueSheetTest, EmptyTextsReplaceWhatTheTemplateHeld) {
    workbook_.SetText(5, 2, "stare");
    workbook_.Set(16, 12, office::CellValue::Double(1));
    workbook_.SetText(5, 3, "podatek");  // a column between the rates is not written
    WriteRevenueSheet(*app_, context_);
    EXPECT_EQ(workbook_.Find(5, 2), nullptr);
    EXPECT_EQ(workbook_.Find(16, 12), nullptr);
    EXPECT_EQ(workbook_.Text(5, 3), "podatek");
}

// Only a title that already ends in a blank and the year is left alone. "Przychody2024" has no
// blank before the year, so it gets a second one.
TEST_F(RevenueSheetTest, TitleGetsTheYearOnlyOnce) {
    const struct {
        const char* name;
        office::CellValue before;
        std::string after;
        bool written;
    } cases[] = {
        {"empty", office::CellValue::Text(""), " 2024", true},
        {"any text", office::CellValue::Text("Przychody w roku"), "Przychody w roku 2024", true},
        {"older year", office::CellValue::Text("Przychody w roku 2023"),
         "Przychody w roku 2023 2024", true},
        {"year without a blank", office::CellValue::Text("Przychody2024"), "Przychody2024 2024",
         true},
        {"a number", office::CellValue::Double(7), "7 2024", true},
        {"filled before", office::CellValue::Text("Przychody w roku 2024"), "Przychody w roku 2024",
         false},
        {"only the year", office::CellValue::Text(" 2024"), " 2024", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spreadsheet_.ClearCalls();
        workbook_.Set(1, 1, c.before);
        WriteRevenueSheet(*app_, context_);
        EXPECT_EQ(workbook_.Text(1, 1), c.after);
        // The text alone cannot tell a skipped write from one that repeats the same title, so the
        // writes to A1 are counted.
        EXPECT_EQ(spreadsheet_.CallsStartingWith("SetCell(1,1,").size(), c.written ? 1u : 0u);
    }
}

TEST_F(RevenueSheetTest, FitsWidthsThenHidesHelperColumnsAndEndsOnP1) {
    WriteRevenueSheet(*app_, context_);
    const auto& calls = spreadsheet_.Calls();
    std::size_t lastWrite = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].starts_with("SetCell")) lastWrite = i;
    }
    // Everything after the last write is compared as one list. Fitting has to follow the writes
    // because widths depend on the contents, and the move to P1 comes last so that the hidden T:AA
    // does not stay selected.
    const std::vector<std::string> tail(calls.begin() + lastWrite + 1, calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "AllCells", "Select(Cells)", "AllCells", "EntireColumn(Cells)",
                        "AutoFit(Cells)", "Columns(T:AA)", "Select(T:AA)", "Selection",
                        "EntireColumn(T:AA)", "SetHidden(1)", "Cells(1,16)", "Select(P1)"}));
    // T is column 20 and AA is 27; the neighbours 19 and 28 show that the range is no wider.
    for (int column = 20; column <= 27; ++column) EXPECT_TRUE(workbook_.IsHidden(column));
    EXPECT_FALSE(workbook_.IsHidden(19));
    EXPECT_FALSE(workbook_.IsHidden(28));
    EXPECT_EQ(workbook_.selection, office::CellAt(1, 16));
}

TEST_F(RevenueSheetTest, LedgerErrorComesAfterTheHeader) {
    context_.ledgerFile = folder_ / "MISSING.DFX";
    EXPECT_THROW(WriteRevenueSheet(*app_, context_), IoError);
    // The three header cells are written before the ledger is read, so they remain; no monthly
    // cell is written and no width is fitted.
    EXPECT_EQ(Writes().size(), 3u);
    EXPECT_TRUE(spreadsheet_.CallsStartingWith("AllCells").empty());
}

// The layout tells what it counted, when asked; the cells stay as the totals give them.
TEST_F(RevenueSheetTest, TellsTheTallyOfTheLedger) {
    // Three records fall in 2024. The 15% one has no column and is the uncounted 2.50; the -07 one
    // counts as in a month but not as uncounted.
    UseLedger({EntryOn("-0 -20", "150324", 10), EntryOn("-0 -15", "150324", 2.5L),
               EntryOn("-07", "150324", 7), EntryOn("-0 -20", "150323", 1)});
    StatementTally tally;
    context_.tally = &tally;
    WriteRevenueSheet(*app_, context_);
    EXPECT_EQ(tally.recordsInMonths, 3u);
    EXPECT_EQ(tally.uncounted, 1u);
    EXPECT_EQ(tally.uncountedSum, 2.5L);
    EXPECT_EQ(TallyNotes(tally, 2024), "Poza kolumnami zestawienia: 1 zapis ksi\xEAgi, suma 2,50");
    // The same tally is used again: 4 of 4, not 7 or 8, shows that a run starts its counts afresh.
    context_.statementYear = 2030;
    WriteRevenueSheet(*app_, context_);
    EXPECT_EQ(TallyNotes(tally, 2030),
              "\xAF"
              "aden zapis ksi\xEAgi nie przypada na miesi\xB9"
              "ce roku 2030; Records dated outside 2030: 4 of 4, 0 of them after it; the "
              "ledger seems to be of 2024");
}

}  // namespace
}  // namespace txrv::statements::testing
