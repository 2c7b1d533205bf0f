#include "statements/overview_workbook.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

#include "office/memory/memory_spreadsheet.h"
#include "platform/local_time.h"
#include "statements/page_marks.h"
#include "text/windows1250.h"

namespace txrv::statements::testing {
namespace {

constexpr const char* kFile = "/work/Przeglad.ods";

const office::MemoryWorkbook& Saved(office::MemorySpreadsheet& spreadsheet,
                                    const std::vector<FirmOverview>& firms) {
    const std::unique_ptr<office::Application> app = spreadsheet.MakeApplication();
    SaveOverviewWorkbook(*app, firms, kFile);
    const office::MemoryWorkbook* saved = spreadsheet.File(kFile);
    if (!saved) throw std::runtime_error("not saved");
    return *saved;
}

// The overview prints as a bookkeeper reads it: a named sheet, across the page and one page
// wide, the heading row on every page, every column as wide as its contents, and the day it
// was made and the page at the foot.
TEST(OverviewWorkbook, PrintsNamedAcrossOnePageWideWithHeadingsAndFooter) {
    office::MemorySpreadsheet spreadsheet;
    FirmOverview firm;
    firm.firm = "Firma2024";
    const std::tm before = LocalTime(std::time(nullptr));
    const office::MemoryWorkbook& saved = Saved(spreadsheet, {firm});
    const std::tm after = LocalTime(std::time(nullptr));

    EXPECT_EQ(saved.sheetName, Utf8ToWindows1250("Przegląd"));
    EXPECT_TRUE(saved.pageSetup.landscape);
    EXPECT_TRUE(saved.pageSetup.fitToWidth);
    EXPECT_EQ(saved.pageSetup.titleRows, 1);
    const auto madeOn = [&](const std::tm& day) {
        return std::vector{office::PageField::Text(Utf8ToWindows1250("Przegląd firm, stan na ") +
                                                   DocumentDate(day))};
    };
    const office::PageMarks& marks = saved.pageSetup.marks;
    EXPECT_TRUE(marks.footer.left == madeOn(before) || marks.footer.left == madeOn(after));
    EXPECT_EQ(marks.footer.right, PageOfPages());
    EXPECT_EQ(marks.header, office::PageBand{});
    // Fitted once every cell is written: the heading row to the error column.
    EXPECT_EQ(saved.fitted, std::vector{office::ParseAddress("A:W")});
    EXPECT_EQ(saved.Text(1, 21), "Zestawienie KPiR");
    EXPECT_EQ(saved.Text(1, 22), "Zestawienie PiR");
    EXPECT_EQ(saved.Text(1, 23), Utf8ToWindows1250("Uwagi"));
}

// Each statement has a cell of its own kind's column, coloured by what it needs: nothing
// (green), a first fill (red), a fill again (yellow), a person to look at it (orange). A kind
// the firm does not keep leaves its cell empty and uncoloured.
TEST(OverviewWorkbook, ColoursEachStatementByWhatItNeeds) {
    struct Case {
        const char* what;
        StatementKind kind;
        StandingStatus status;
        bool olderThanLedger;
        int column;
        std::uint32_t color;
    } cases[] = {
        {"same", StatementKind::TaxBook, StandingStatus::Same, false, 21, 0xC6EFCE},
        {"missing", StatementKind::Revenue, StandingStatus::Missing, false, 22, 0xFFC7CE},
        {"older", StatementKind::TaxBook, StandingStatus::Older, true, 21, 0xFFEB9C},
        {"different, older", StatementKind::TaxBook, StandingStatus::Different, true, 21, 0xFFEB9C},
        {"different, newer", StatementKind::Revenue, StandingStatus::Different, false, 22,
         0xF8CBAD},
        {"another firm's", StatementKind::TaxBook, StandingStatus::AnotherFirm, false, 21,
         0xF8CBAD},
        {"unreadable", StatementKind::Revenue, StandingStatus::Error, false, 22, 0xF8CBAD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FirmOverview firm;
        firm.firm = "Firma2024";
        StatementStanding standing;
        standing.kind = c.kind;
        standing.name = "X-2024.xls";
        standing.status = c.status;
        standing.olderThanLedger = c.olderThanLedger;
        firm.statements = {standing};
        office::MemorySpreadsheet spreadsheet;
        const office::MemoryWorkbook& saved = Saved(spreadsheet, {firm});
        EXPECT_EQ(saved.fillColors, (std::vector<std::pair<office::CellArea, std::uint32_t>>{
                                        {office::CellAt(2, c.column), c.color}}));
        EXPECT_EQ(saved.Text(2, c.column), StandingText(standing));
        EXPECT_EQ(saved.Text(2, c.column == 21 ? 22 : 21), "");
    }
}

}  // namespace
}  // namespace txrv::statements::testing
