#include "statements/overview_workbook.h"

#include <memory>
#include <string>

#include "text/windows1250.h"

namespace txrv::statements {
namespace {

// The columns, in UTF-8; the firm's figures follow the ledger's.
constexpr const char* kHeadings[] = {
    "Folder",           "Firma",       "NIP",      "NIP poprawny", "Rok",
    "Księga",           "Rozmiar (B)", "Przychód", "Koszty",       "Remanent początkowy",
    "Remanent końcowy", "Dochód",      "Strata",   "PiR 20%",      "PiR 17%",
    "PiR 8,5%",         "PiR 5,5%",    "PiR 3%",   "PiR 10%",      "PiR razem",
    "Zestawienia",      "Błąd"};

// The money columns, "Przychód" to "PiR razem", shown as a Polish bookkeeper writes sums.
constexpr const char* kFirstMoneyColumn = "H";
constexpr const char* kLastMoneyColumn = "T";
constexpr const char* kMoneyFormat = "# ##0,00";

void WriteFirm(office::Application& app, int row, const FirmOverview& firm) {
    int column = 1;
    const auto text = [&](const std::string& value) {
        app.SetCell(row, column++, office::CellValue::Text(value));
    };
    const auto number = [&](long double value) {
        app.SetCell(row, column++, office::CellValue::Double(static_cast<double>(value)));
    };
    const auto none = [&] { ++column; };
    text(firm.firm);
    text(firm.name);
    text(firm.nip);
    text(firm.nip.empty() ? "" : firm.nipValid ? "tak" : "nie");
    number(firm.statementYear);
    text(firm.ledger);
    if (firm.ledger.empty())
        none();
    else
        number(firm.ledgerSize);
    if (const auto& book = firm.taxBook) {
        for (const long double value : {book->revenue, book->costs, book->stockAtStart,
                                        book->stockAtEnd, book->income, book->loss}) {
            number(value);
        }
    } else {
        column += 6;
    }
    if (const auto& revenue = firm.revenue) {
        for (const long double value : revenue->perRate) number(value);
        number(revenue->all);
    } else {
        column += 7;
    }
    std::string statements;
    for (const StatementStanding& standing : firm.statements) {
        statements += (statements.empty() ? "" : "; ") + StandingText(standing);
    }
    text(statements);
    text(firm.error);
}

}  // namespace

void SaveOverviewWorkbook(office::Application& app, const std::vector<FirmOverview>& firms,
                          const std::filesystem::path& file) {
    std::unique_ptr<office::Workbook> workbook = app.GetWorkbooks()->New();
    try {
        int column = 1;
        for (const char* heading : kHeadings) {
            app.SetCell(1, column++, office::CellValue::Text(Utf8ToWindows1250(heading)));
        }
        int row = 2;
        for (const FirmOverview& firm : firms) WriteFirm(app, row++, firm);
        if (!firms.empty()) {
            app.GetRange(std::string(kFirstMoneyColumn) + "2:" + kLastMoneyColumn +
                         std::to_string(row - 1))
                ->SetNumberFormat(kMoneyFormat);
        }
        workbook->SaveAs(file);
    } catch (...) {
        try {
            workbook->Close();
        } catch (...) {
            // The first failure is the one worth telling.
        }
        throw;
    }
    if (app.ShowsWindows()) {
        workbook->Activate();
    } else {
        workbook->Close();
    }
}

}  // namespace txrv::statements
