#include "statements/statement_check.h"

#include <charconv>
#include <exception>
#include <memory>

#include "i18n/tr.h"
#include "ledger/amount_error.h"
#include "platform/file_entry.h"
#include "platform/io_error.h"
#include "platform/native_path.h"
#include "statements/statement_run.h"
#include "statements/statements.h"

namespace txrv::sheet {
namespace {

// The number of a cell's text: 0 for the empty text, none for a text that is no number.
// The office gives numbers as their shortest round-trip text, so this is the exact double.
std::optional<double> CellNumber(const std::string& text) {
    if (text.empty()) return 0.0;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The open workbook whose file is `file`, or none.
std::unique_ptr<Workbook> FindOpenFile(Workbooks& workbooks, const std::filesystem::path& file) {
    std::error_code error;
    const int count = workbooks.Count();
    for (int i = 1; i <= count; ++i) {
        std::unique_ptr<Workbook> workbook = workbooks.Item(i);
        const std::filesystem::path open = workbook->FullName();
        if (!open.empty() && (open == file || std::filesystem::equivalent(open, file, error))) {
            return workbook;
        }
    }
    return nullptr;
}

// The months the workbook's file notes its fill counted (0 to 12); none without such a note.
std::optional<std::uint16_t> CountedMonths(Workbook& workbook) {
    const std::optional<std::string> note = workbook.FileNote(kCountedMonthsNote);
    if (!note) return std::nullopt;
    unsigned months = 0;
    const auto [end, error] = std::from_chars(note->data(), note->data() + note->size(), months);
    if (error != std::errc() || end != note->data() + note->size() || months > 12) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(months);
}

}  // namespace

std::vector<CellDifference> CompareFigures(Application& app,
                                           const std::vector<FigureValue>& figures) {
    std::vector<CellDifference> differences;
    for (const FigureValue& figure : figures) {
        const std::unique_ptr<Range> cell = app.Cells(figure.cell.row, figure.cell.column);
        const std::string text = cell->Value();
        // A fill writes numbers: a figure kept as text ("47090.78") is not added up by the
        // sheet's sums, however it reads.
        const std::optional<double> saved =
            !text.empty() && cell->HoldsText() ? std::nullopt : CellNumber(text);
        if (saved && *saved == figure.value) continue;
        differences.push_back({figure.cell, saved, text, figure.value});
    }
    return differences;
}

StatementCheck CheckSavedStatement(Application& app, const std::filesystem::path& file,
                                   const std::vector<FigureValue>& figures) {
    return CheckSavedStatement(app, file, [&](std::optional<std::uint16_t>) { return figures; });
}

StatementCheck CheckSavedStatement(Application& app, const std::filesystem::path& file,
                                   const FiguresFor& figuresFor) {
    std::unique_ptr<Workbooks> workbooks = app.GetWorkbooks();
    // What is on disk is checked, not a copy the office holds open (the user's, changed, or
    // one an earlier run left): the read-only load is a copy of its own, which alone is closed.
    const bool open = FindOpenFile(*workbooks, file) != nullptr;
    std::unique_ptr<Workbook> statement = workbooks->OpenReadOnly(file);
    std::vector<CellDifference> differences;
    std::optional<std::uint16_t> counted;
    try {
        statement->Activate();
        counted = CountedMonths(*statement);
        differences = CompareFigures(app, figuresFor(counted));
    } catch (...) {
        try {
            statement->Close();
        } catch (...) {
            // The first failure is the one worth telling.
        }
        throw;
    }
    statement->Close();
    return {std::move(differences), open, counted};
}

CheckOutcome CheckStatement(const std::function<Application&()>& office,
                            const CheckRequest& request) {
    CheckOutcome outcome;
    const std::string& name = request.statementName;
    outcome.kind = name.starts_with("PiR") ? StatementKind::Revenue : StatementKind::TaxBook;
    const auto failed = [&](CheckStatus status, std::string message) {
        outcome.status = status;
        outcome.message = std::move(message);
        return outcome;
    };
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string::npos) {
        return failed(CheckStatus::Error,
                      i18n::Tr("\"{1}\" is not a file name of the working directory", name));
    }
    const std::filesystem::path file = WorkDir() / NativePath(name);
    if (IsDeviceName(file)) {
        return failed(CheckStatus::Error, i18n::Tr("{1} is not an ordinary file: {2}", name,
                                                   i18n::Tr("a device or socket")));
    }
    std::error_code error;
    switch (std::filesystem::status(file, error).type()) {
        case std::filesystem::file_type::regular:
            break;
        case std::filesystem::file_type::not_found:
            return failed(CheckStatus::Missing,
                          i18n::Tr("{1} is not in the working directory", name));
        case std::filesystem::file_type::directory:
            return failed(CheckStatus::Error,
                          i18n::Tr("{1} is a folder, not a statement file", name));
        case std::filesystem::file_type::fifo:
            return failed(CheckStatus::Error,
                          i18n::Tr("{1} is a FIFO (a channel between programs), not a statement "
                                   "file",
                                   name));
        default:
            return failed(CheckStatus::Error, i18n::Tr("{1} is not an ordinary file: {2}", name,
                                                       error ? i18n::SystemErrorText(error.value())
                                                             : i18n::Tr("a device or socket")));
    }
    if (std::filesystem::file_size(file, error) == 0 && !error) {
        return failed(CheckStatus::Error,
                      i18n::Tr("{1} is empty (0 bytes): no statement was saved whole; fill it "
                               "again",
                               name));
    }

    outcome.ledger = request.firmFolder / request.ledgerFile;
    const std::string ledgerName = ProgramName(outcome.ledger);
    outcome.monthEnds = BuildMonthEnds(request.statementYear);
    outcome.monthLimit = request.monthLimit.value_or(12);
    // An explicit month wins over the one the file notes.
    Application* app = nullptr;  // got once there is a statement to read
    const FiguresFor figuresFor = [&](std::optional<std::uint16_t> counted) {
        std::vector<FigureValue> figures;
        // The statement is the active sheet while its figures are asked for.
        outcome.countedMonths = counted;
        outcome.owner = ReadStatementOwner(*app, outcome.kind == StatementKind::Revenue);
        if (outcome.kind == StatementKind::Revenue) {
            const RevenueTotals& totals = outcome.revenueTotals.emplace(
                request.ledgerYear ? request.ledgerYear().Revenue()
                                   : AddUpRevenue(outcome.ledger, outcome.monthEnds));
            figures = RevenueFigures(totals);
            outcome.tally = totals.tally;
        } else {
            if (!request.monthLimit && counted) outcome.monthLimit = *counted;
            const TaxBookTotals& totals = outcome.taxBookTotals.emplace(
                request.ledgerYear
                    ? request.ledgerYear().TaxBook(outcome.monthLimit)
                    : AddUpTaxBook(outcome.ledger, outcome.monthEnds, outcome.monthLimit));
            figures = TaxBookFigures(totals);
            outcome.tally = totals.tally;
        }
        outcome.notes = TallyNotes(outcome.tally, request.statementYear);
        return figures;
    };

    try {
        app = &office();
        const StatementCheck check = CheckSavedStatement(*app, file, figuresFor);
        outcome.differences = check.differences;
        if (check.openInOffice) {
            outcome.message = i18n::Tr(
                "{1} is open in LibreOffice: the file on disk was read, "
                "without any change not saved yet",
                name);
        }
    } catch (const IoError& e) {
        return failed(CheckStatus::Error,
                      i18n::Tr("cannot read the ledger {1}: {2}", ledgerName, e.what()));
    } catch (const LedgerAmountError& e) {
        return failed(CheckStatus::Error, e.what());
    } catch (const std::exception& e) {
        return failed(CheckStatus::Error, i18n::Tr("cannot read {1}: {2}", name, e.what()));
    }
    outcome.status = outcome.differences.empty() ? CheckStatus::Same : CheckStatus::Different;
    return outcome;
}

void ForEachRecordBehind(const CheckOutcome& outcome, const FigureCell& cell,
                         const std::function<void(const CountedRecord&)>& visit) {
    // The column moves may put column 13 into 12 and 14 into 13: their records stand
    // behind those cells too.
    const bool moved = outcome.kind == StatementKind::TaxBook &&
                       (cell.ledgerColumn == 12 || cell.ledgerColumn == 13);
    const int lastColumn = moved ? cell.ledgerColumn + 1 : cell.ledgerColumn;
    ForEachCountedRecord(outcome.ledger, outcome.kind, outcome.monthEnds, outcome.monthLimit,
                         [&](const CountedRecord& counted) {
                             if ((cell.month == 0 || counted.month == cell.month) &&
                                 counted.column >= cell.ledgerColumn &&
                                 counted.column <= lastColumn) {
                                 visit(counted);
                             }
                         });
}

void ForEachUncountedRecord(const CheckOutcome& outcome,
                            const std::function<void(const CountedRecord&)>& visit) {
    if (outcome.tally.uncounted == 0) return;  // the ledger is read again only for some
    ForEachCountedRecord(outcome.ledger, outcome.kind, outcome.monthEnds, outcome.monthLimit,
                         [&](const CountedRecord& counted) {
                             if (counted.column == kUncountedGroup) visit(counted);
                         });
}

}  // namespace txrv::sheet
