#include "statements/overview_workbook.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "i18n/tr.h"
#include "platform/local_time.h"
#include "platform/native_path.h"
#include "platform/ordinary_file.h"
#include "statements/page_marks.h"
#include "statements/statement_file.h"
#include "statements/statement_owner.h"
#include "statements/statement_run.h"
#include "text/windows1250.h"

namespace txrv::statements {
namespace {

// The columns, in UTF-8; the firm's figures follow the ledger's.
constexpr const char* kHeadings[] = {
    "Folder",           "Firma",           "NIP",      "NIP poprawny", "Rok",
    "Księga",           "Rozmiar (B)",     "Przychód", "Koszty",       "Remanent początkowy",
    "Remanent końcowy", "Dochód",          "Strata",   "PiR 20%",      "PiR 17%",
    "PiR 8,5%",         "PiR 5,5%",        "PiR 3%",   "PiR 10%",      "PiR razem",
    "Zestawienie KPiR", "Zestawienie PiR", "Uwagi"};

// The sheet's name, in UTF-8.
constexpr const char* kSheetName = "Przegląd";

// Every column, for their widths.
constexpr const char* kAllColumns = "A:W";

// The money columns, "Przychód" to "PiR razem", shown as a Polish bookkeeper writes sums.
constexpr const char* kFirstMoneyColumn = "H";
constexpr const char* kLastMoneyColumn = "T";
constexpr const char* kMoneyFormat = "# ##0,00";

// The colour of a statement's cell (0xRRGGBB), by what it needs: nothing (green), a first fill
// (red), a fill again (yellow), a person to look at it (orange).
std::uint32_t StandingColor(const StatementStanding& standing) {
    if (standing.status == StandingStatus::Same) return 0xC6EFCE;
    if (standing.status == StandingStatus::Missing) return 0xFFC7CE;
    return NeedsFill(standing) ? 0xFFEB9C : 0xF8CBAD;
}

// The statements' cells of a firm's row: the tax book's, then the revenue register's.
void WriteStandings(office::Application& app, int row, int column, const FirmOverview& firm) {
    for (const StatementKind kind : {StatementKind::TaxBook, StatementKind::Revenue}) {
        for (const StatementStanding& standing : firm.statements) {
            if (standing.kind != kind) continue;
            app.SetCell(row, column, office::CellValue::Text(StandingText(standing)));
            app.Cells(row, column)->SetFillColor(StandingColor(standing));
        }
        ++column;
    }
}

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
    WriteStandings(app, row, column, firm);
    column += 2;
    // A ledger of another year is for a person to look at, as an error is.
    std::string remarks = firm.error;
    if (!firm.ledgerNote.empty()) remarks += (remarks.empty() ? "" : "; ") + firm.ledgerNote;
    text(remarks);
}

// How the overview prints: across the page, one page wide, the heading row on every page, and
// the day it was made and "strona N z M" at the foot.
office::PageSetup PrintedOverview() {
    office::PageSetup setup;
    setup.landscape = true;
    setup.fitToWidth = true;
    setup.titleRows = 1;
    setup.marks.footer.left = {
        office::PageField::Text(Utf8ToWindows1250("Przegląd firm, stan na ") +
                                DocumentDate(LocalTime(std::time(nullptr))))};
    setup.marks.footer.right = PageOfPages();
    return setup;
}

// What the first bytes of a file say it is.
enum class FileKind { kWorkbook, kPdf, kOther };

FileKind KindOfFile(const std::filesystem::path& file) {
    int error = 0;
    const int fd = OpenOrdinaryFileForReading(file, error, Links::kRefuse);
    if (fd < 0) return FileKind::kOther;
    std::string start(8, '\0');
    try {
        start.resize(ReadFromFile(fd, start.data(), start.size()));
    } catch (const std::exception&) {
        start.clear();
    }
    CloseFileQuietly(fd);
    // The two containers the office saves workbooks in: the old one (.xls) and zip.
    if (start == "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" || start.starts_with("PK\x03\x04")) {
        return FileKind::kWorkbook;
    }
    return start.starts_with("%PDF-") ? FileKind::kPdf : FileKind::kOther;
}

// Why the workbook at `file` is no earlier overview; nullopt when it is one.
std::optional<std::string> WorkbookRefusal(office::Application& app,
                                           const std::filesystem::path& file) {
    std::unique_ptr<office::Workbook> workbook = app.GetWorkbooks()->OpenReadOnly(file);
    std::optional<std::string> why;
    office::CloseIfItFails(*workbook, [&] {
        if (!workbook->FileNote(kOverviewNote)) {
            workbook->Activate();
            std::optional<StatementOwner> owner = ReadStatementOwner(app, false);
            if (!owner) owner = ReadStatementOwner(app, true);
            // A template's header names no firm: its placeholder has no NIP.
            if (owner && owner->nip.empty()) owner.reset();
            why = owner ? i18n::Tr(
                              " to zestawienie firmy {1} (NIP {2}), nie przegląd firm; "
                              "podaj inną nazwę",
                              owner->name, owner->nip)
                        : i18n::Tr(
                              " to arkusz, który nie powstał jako przegląd firm; podaj "
                              "inną nazwę");
        }
    });
    workbook->Close();
    return why;
}

}  // namespace

std::optional<std::string> OverviewFileRefusal(const std::function<office::Application&()>& office,
                                               const std::string& name) {
    if (const std::optional<std::string> why = StatementFileRefusal(name)) return why;
    const std::filesystem::path file = NativePath(name);
    // About what an overview of a few dozen firms takes on disk.
    constexpr std::uintmax_t kOverviewBytes = 16 * 1024;
    if (std::optional<std::string> why = WriteRefusal(name, WorkDir() / file, kOverviewBytes)) {
        return why;
    }
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
        return std::nullopt;
    }
    std::optional<std::string> why;
    switch (KindOfFile(file)) {
        case FileKind::kPdf:
            why = i18n::Tr(" to plik PDF, nie przegląd firm; podaj inną nazwę");
            break;
        case FileKind::kOther:
            why = i18n::Tr(" to plik, który nie powstał jako przegląd firm; podaj inną nazwę");
            break;
        case FileKind::kWorkbook:
            why = WorkbookRefusal(office(), WorkDir() / file);
            break;
    }
    if (!why) return std::nullopt;
    return RefusalCaption(name, *why);
}

void SaveOverviewWorkbook(office::Application& app, const std::vector<FirmOverview>& firms,
                          const std::filesystem::path& file) {
    std::unique_ptr<office::Workbook> workbook = app.GetWorkbooks()->New();
    office::CloseIfItFails(*workbook, [&] {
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
        app.Columns(kAllColumns)->AutoFit();
        app.SetSheetName(Utf8ToWindows1250(kSheetName));
        app.SetPageSetup(PrintedOverview());
        workbook->SetFileNote(kOverviewNote, "1");
        workbook->SaveAs(file);
    });
    if (app.ShowsWindows()) {
        workbook->Activate();
    } else {
        workbook->Close();
    }
}

}  // namespace txrv::statements
