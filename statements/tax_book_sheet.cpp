/*
 * Fills the tax book on the active sheet, steered by where the title search stops. With the title
 * in B4, its text is cut after "za rok" and goes back to the same cell with the statement year, as
 * the third line of the header in B2 to B4. The ledger is added up after that header is written,
 * so a ledger error leaves the header changed and the figure cells untouched.
 */
#include <optional>
#include <string>

#include "calendar/month_ends.h"
#include "ledger/tax_book_totals.h"
#include "statements/statement_figures.h"
#include "statements/statements.h"
#include "statements/title_search.h"
#include "statements/total_cell.h"

namespace txrv::statements {

namespace {

constexpr int kTitleRow = 4;
constexpr int kTitleColumn = 2;              // B
constexpr std::size_t kTitleMarkLength = 6;  // "za rok"
constexpr std::size_t kTitleCut = 99;        // at most this much after "za rok" goes

// The title up to and with "za rok"; of a longer tail only what lies beyond the
// first 99 characters after it stays.
std::string CutTitle(const TitleCell& cell) {
    // position counts from 1, hence the minus 1. For "KPiR za rok 2019" it is 6, so markEnd is 5 +
    // 6 = 11 and "KPiR za rok" stays; the old year goes, so a second run does not add one year
    // after another.
    const std::size_t markEnd = cell.position - 1 + kTitleMarkLength;
    std::string cut = cell.text.substr(0, markEnd);
    if (cell.text.size() > markEnd + kTitleCut) cut += cell.text.substr(markEnd + kTitleCut);
    return cut;
}

void WriteHeader(office::Application& app, const StatementContext& context, int firstRow,
                 const std::string& thirdLine) {
    app.SetCell(firstRow, kTitleColumn, office::CellValue::TextByReference(context.entityName));
    app.SetCell(firstRow + 1, kTitleColumn, office::CellValue::Text("NIP: " + context.entityNip));
    app.SetCell(firstRow + 2, kTitleColumn, office::CellValue::Text(thirdLine));
}

}  // namespace

TaxBookOutcome WriteTaxBookSheet(office::Application& app, const StatementContext& context,
                                 std::uint16_t monthLimit) {
    const std::optional<TitleCell> title = FindTitleCell(app);
    if (!title) return TaxBookOutcome::NoTitle;
    const std::string titleText = CutTitle(*title);
    app.GetRange(CellAddress(title->row, title->column))->Select();
    if (title->row != kTitleRow || title->column != kTitleColumn) {
        return TaxBookOutcome::TitleElsewhere;
    }

    const std::string year = std::to_string(context.statementYear);
    WriteHeader(app, context, 2, titleText + " " + year);

    const MonthEnds monthEnds = BuildMonthEnds(context.statementYear);
    const TaxBookTotals totals = AddUpTaxBook(context.ledgerFile, monthEnds, monthLimit);
    // Handed over before the figures are checked, so the caller has the counts even when the check
    // ends the run.
    if (context.tally) *context.tally = totals.tally;
    // A figure that no cell can hold ends the run before the first figure is written.
    TaxBookFigures(totals);

    app.SetCells(MonthWrites(TaxBookMonthCells(), totals));

    WriteHeader(app, context, 34, "Obliczenie dochodu w roku " + year);

    // The zeros go in first, so without stock figures the two cells do not keep what the sheet
    // held before.
    app.SetCell(kStockAtStartCell.row, kStockAtStartCell.column, office::CellValue::CurrencyZero());
    app.SetCell(kStockAtEndCell.row, kStockAtEndCell.column, office::CellValue::CurrencyZero());
    if (const std::optional<StockFigures> stock = StockFiguresOf(totals)) {
        app.SetCell(kStockAtStartCell.row, kStockAtStartCell.column,
                    office::CellValue::Double(stock->atStart));
        app.SetCell(kStockAtEndCell.row, kStockAtEndCell.column,
                    office::CellValue::Double(stock->atEnd));
    }
    app.SetCell(kCode19Cell.row, kCode19Cell.column,
                office::CellValue::Double(static_cast<double>(totals.Code19Sum)));
    return TaxBookOutcome::Written;
}

}  // namespace txrv::statements
