#include <string>

#include "calendar/month_ends.h"
#include "ledger/revenue_totals.h"
#include "statements/statement_figures.h"
#include "statements/statements.h"
#include "statements/total_cell.h"

namespace txrv::statements {

namespace {

constexpr int kNameRow = 1;
constexpr int kNipRow = 3;
constexpr int kHeaderColumn = 16;  // P

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

void WriteRevenueSheet(office::Application& app, const StatementContext& context) {
    // Read before the writes, which then go in one series.
    const std::string title = app.Cells(1, 1)->Value();
    app.SetCell(kNameRow, kHeaderColumn, office::CellValue::TextByReference(context.entityName));
    app.SetCell(kNipRow, kHeaderColumn, office::CellValue::Text("NIP: " + context.entityNip));

    // A statement filled before already carries the year; a second one would read
    // "... 2024 2024", so such a title is left as it is.
    const std::string yearSuffix = " " + std::to_string(context.statementYear);
    if (!EndsWith(title, yearSuffix))
        app.SetCell(1, 1, office::CellValue::Text(title + yearSuffix));

    const MonthEnds monthEnds = BuildMonthEnds(context.statementYear);
    const RevenueTotals totals = AddUpRevenue(context.ledgerFile, monthEnds);
    if (context.tally) *context.tally = totals.tally;
    // A figure that no cell can hold ends the run before the first figure is written.
    RevenueFigures(totals);

    app.SetCells(MonthWrites(RevenueMonthCells(), totals));

    app.AllCells()->Select();
    app.AllCells()->EntireColumn()->AutoFit();
    // The helper columns are hidden after the fit, which would otherwise show them again.
    app.Columns("T:AA")->Select();
    app.Selection()->EntireColumn()->SetHidden(true);
    app.Cells(kNameRow, kHeaderColumn)->Select();
}

}  // namespace txrv::statements
