/*
 * Checks where the search for "za rok" looks and what the layout does with the answer. The search
 * goes row by row, from column A to H within a row, and stops at the first match.
 * WriteTaxBookSheet writes only if that is B4; for another cell it just selects it, and without a
 * match it selects nothing. The parameterised cases run the whole layout, while later tests also
 * call FindTitleCell and CellAddress directly.
 */
#include "statements/title_search.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "statement_fixture.h"

namespace txrv::statements::testing {
namespace {

// \xEA is one Windows-1250 byte; the escape ends before "g", which is no hexadecimal digit.
constexpr const char* kTitle = "Zestawienie ksi\xEAgi za rok 2019";

struct TitleCase {
    const char* name;
    std::vector<std::pair<int, int>> marks;  // cells that hold "za rok", besides any B4
    bool titleInB4;
    TaxBookOutcome outcome;
    const char* selected;  // the cell left selected, "" when none

    // GoogleTest finds this by argument-dependent lookup and prints the name instead of the
    // struct's bytes.
    friend void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.name; }
};

class TitleSearchTest : public StatementTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleSearchTest, StopsAtTheFirstTitleInColumnsAToH) {
    const TitleCase& c = GetParam();
    if (c.titleInB4) workbook_.SetText(4, 2, kTitle);
    for (const auto& [row, column] : c.marks) workbook_.SetText(row, column, "Raport za rok");
    // Makes the used rows reach 40, so the case without a title still has rows to search.
    workbook_.SetText(40, 1, "stopka");

    EXPECT_EQ(WriteTaxBookSheet(*app_, context_, 12), c.outcome);

    EXPECT_EQ(spreadsheet_.CallsStartingWith("Select"),
              std::string(c.selected).empty()
                  ? std::vector<std::string>{}
                  : std::vector<std::string>{"Select(" + std::string(c.selected) + ")"});
    if (c.outcome == TaxBookOutcome::Written) {
        EXPECT_EQ(workbook_.Text(4, 2), "Zestawienie ksi\xEAgi za rok 2024");
    } else {
        EXPECT_TRUE(Writes().empty());
    }
}

// FirstOfARowWins fills G2 before E2, so the answer E2 shows that the place in the row decides,
// not the order of filling.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitleSearchTest,
    ::testing::Values(
        TitleCase{"OnlyB4", {}, true, TaxBookOutcome::Written, "B4"},
        TitleCase{"A4", {{4, 1}}, true, TaxBookOutcome::TitleElsewhere, "A4"},
        TitleCase{"A1", {{1, 1}}, true, TaxBookOutcome::TitleElsewhere, "A1"},
        TitleCase{"H1", {{1, 8}}, true, TaxBookOutcome::TitleElsewhere, "H1"},
        TitleCase{"C2", {{2, 3}}, true, TaxBookOutcome::TitleElsewhere, "C2"},
        TitleCase{"H3", {{3, 8}}, true, TaxBookOutcome::TitleElsewhere, "H3"},
        TitleCase{"FirstOfARowWins", {{2, 7}, {2, 5}}, true, TaxBookOutcome::TitleElsewhere, "E2"},
        TitleCase{"ColumnIPassedOver", {{1, 9}, {3, 9}}, true, TaxBookOutcome::Written, "B4"},
        TitleCase{"ColumnJNotRead", {{1, 10}}, true, TaxBookOutcome::Written, "B4"},
        TitleCase{"BelowB4", {{7, 3}}, false, TaxBookOutcome::TitleElsewhere, "C7"},
        TitleCase{"OnlyInColumnI", {{4, 9}}, false, TaxBookOutcome::NoTitle, ""},
        TitleCase{"Nowhere", {}, false, TaxBookOutcome::NoTitle, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatementTest, TitleSearchMatchesTheExactLetterCase) {
    workbook_.SetText(1, 1, "Zestawienie ZA ROK");
    workbook_.SetText(2, 2, "Za rok");
    workbook_.SetText(4, 2, "Zestawienie za rok");
    const auto title = FindTitleCell(*app_);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->row, 4);
    EXPECT_EQ(title->column, 2);
    EXPECT_EQ(title->text, "Zestawienie za rok");
    // Positions count from 1: "Zestawienie " takes 12 characters, so the mark starts at 13.
    EXPECT_EQ(title->position, 13u);
}

TEST_F(StatementTest, TitleSearchEndsAfterTheLastUsedRow) {
    // J25 makes row 25 the last used one, which gives 25 * 9 = 225 reads ending at I25.
    workbook_.SetText(25, 10, "za rok");  // beyond the columns read
    EXPECT_FALSE(FindTitleCell(*app_));
    // Every cell of columns A to I up to the last used row is read once, and nothing more.
    EXPECT_EQ(spreadsheet_.CallsStartingWith("Cells(").size(), 25u * 9u);
    EXPECT_EQ(spreadsheet_.CallsStartingWith("Cells(").back(), "Cells(25,9)");
}

TEST_F(StatementTest, TitleSearchOnAnEmptySheetReadsNoCell) {
    EXPECT_EQ(WriteTaxBookSheet(*app_, context_, 12), TaxBookOutcome::NoTitle);
    EXPECT_TRUE(spreadsheet_.CallsStartingWith("Cells(").empty());
    EXPECT_TRUE(Writes().empty());
}

TEST_F(StatementTest, TitleSearchReadsNumbersAsText) {
    // The number comes before B4 in the search order, so it has to be read without ending the
    // search.
    workbook_.Set(1, 1, office::CellValue::Double(2024));
    workbook_.SetText(4, 2, "za rok");
    const auto title = FindTitleCell(*app_);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->position, 1u);
}

TEST(CellAddressTest, GivesColumnLettersAndRow) {
    EXPECT_EQ(CellAddress(4, 2), "B4");
    EXPECT_EQ(CellAddress(1, 8), "H1");
    EXPECT_EQ(CellAddress(65535, 26), "Z65535");
    // After Z for 26 the letters go on with two, AA for 27.
    EXPECT_EQ(CellAddress(3, 27), "AA3");
}

}  // namespace
}  // namespace txrv::statements::testing
