/*
 * Compares the figures worked out from a ledger with the cells of a saved statement.
 * CheckStatement tests the name, adds up the ledger and only then asks for the office;
 * CheckSavedStatement finds or opens the workbook and makes it active, since CompareFigures reads
 * cells through the application and names no workbook. The outcome keeps the ledger, month ends
 * and month limit, and ForEachRecordBehind goes back over the ledger with them to find the records
 * behind one cell.
 */
#include "sheet/statement_check.h"

#include <charconv>
#include <exception>
#include <memory>

#include "ledger/amount_error.h"
#include "platform/io_error.h"
#include "platform/native_path.h"
#include "sheet/statement_run.h"
#include "sheet/statements.h"

namespace txrv::sheet {
namespace {

// The number of a cell's text: 0 for the empty text, none for a text that is no number.
// The office gives numbers as their shortest round-trip text, so this is the exact double.
std::optional<double> CellNumber(const std::string& text) {
    if (text.empty()) return 0.0;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text left over after the number makes it no number: "12.5 x" stops at the blank and gives
    // none, while "12.5" gives 12.5.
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
        // The error argument keeps equivalent from throwing over a workbook whose file is gone; it
        // then counts as another file.
        if (!open.empty() && (open == file || std::filesystem::equivalent(open, file, error))) {
            return workbook;
        }
    }
    return nullptr;
}

}  // namespace

// An empty cell reads as 0, so a figure of 0 matches a cell that was not filled. The comparison is
// exact, without tolerance: a saved 10.01 against 10.02 is a difference.
std::vector<CellDifference> CompareFigures(Application& app,
                                           const std::vector<FigureValue>& figures) {
    std::vector<CellDifference> differences;
    for (const FigureValue& figure : figures) {
        const std::string text = app.Cells(figure.cell.row, figure.cell.column)->Value();
        const std::optional<double> saved = CellNumber(text);
        if (saved && *saved == figure.value) continue;
        differences.push_back({figure.cell, saved, text, figure.value});
    }
    return differences;
}

StatementCheck CheckSavedStatement(Application& app, const std::filesystem::path& file,
                                   const std::vector<FigureValue>& figures) {
    std::unique_ptr<Workbooks> workbooks = app.GetWorkbooks();
    if (std::unique_ptr<Workbook> open = FindOpenFile(*workbooks, file)) {
        // Opening it again would hand back the same document, and closing that would take
        // it from whoever has it open.
        open->Activate();
        return {CompareFigures(app, figures), true};
    }
    std::unique_ptr<Workbook> statement = workbooks->OpenReadOnly(file);
    std::vector<CellDifference> differences;
    try {
        statement->Activate();
        differences = CompareFigures(app, figures);
    } catch (...) {
        try {
            statement->Close();
        } catch (...) {
            // The first failure is the one worth telling.
        }
        throw;
    }
    // Outside the try: a Close failing here reaches the caller and is not attempted twice.
    statement->Close();
    return {std::move(differences), false};
}

CheckOutcome CheckStatement(const std::function<Application&()>& office,
                            const CheckRequest& request) {
    CheckOutcome outcome;
    const std::string& name = request.statementName;
    // Set before any test can fail, so a failed outcome carries its kind too. Letter case counts:
    // a name starting with "pir" is taken for a tax book.
    outcome.kind = name.starts_with("PiR") ? StatementKind::Revenue : StatementKind::TaxBook;
    const auto failed = [&](CheckStatus status, std::string message) {
        outcome.status = status;
        outcome.message = std::move(message);
        return outcome;
    };
    // Joining an absolute name to WorkDir() would drop the directory, and separators or ".." could
    // lead out of it.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string::npos) {
        return failed(CheckStatus::Error,
                      "\"" + name + "\" is not a file name of the working directory");
    }
    const std::filesystem::path file = WorkDir() / NativePath(name);
    std::error_code error;
    // A status that cannot be read also ends as Missing, as the error is not looked at.
    if (!std::filesystem::is_regular_file(file, error)) {
        return failed(CheckStatus::Missing, name + " is not in the working directory");
    }

    outcome.ledger = request.firmFolder / request.ledgerFile;
    const std::string ledgerName = ProgramName(outcome.ledger);
    outcome.monthEnds = BuildMonthEnds(request.statementYear);
    outcome.monthLimit = request.monthLimit;
    std::vector<FigureValue> figures;
    // Only the two kinds of exception caught below become an Error outcome here; others go to the
    // caller.
    try {
        if (outcome.kind == StatementKind::Revenue) {
            const RevenueTotals totals = AddUpRevenue(outcome.ledger, outcome.monthEnds);
            figures = RevenueFigures(totals);
            outcome.tally = totals.tally;
        } else {
            const TaxBookTotals totals =
                AddUpTaxBook(outcome.ledger, outcome.monthEnds, request.monthLimit);
            figures = TaxBookFigures(totals);
            outcome.tally = totals.tally;
        }
        outcome.notes = TallyNotes(outcome.tally, request.statementYear);
    } catch (const IoError& e) {
        return failed(CheckStatus::Error, "cannot read the ledger " + ledgerName + ": " + e.what());
    } catch (const LedgerAmountError& e) {
        return failed(CheckStatus::Error, e.what());
    }

    try {
        // office() is called here for the first time, so a missing statement or an unreadable
        // ledger is told without an office.
        const StatementCheck check = CheckSavedStatement(office(), file, figures);
        outcome.differences = check.differences;
        if (check.readWhereOpen) {
            outcome.message = name +
                              " is open in the office: its cells were read there, "
                              "with any change not saved yet";
        }
    } catch (const std::exception& e) {
        return failed(CheckStatus::Error, "cannot read " + name + ": " + e.what());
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
    // Both ends are inclusive: a tax-book cell of column 12 takes the records of 12 and 13, one of
    // column 13 those of 13 and 14, and one of column 10 only its own. A record counted in column
    // 13 is thus visited for either cell.
    const int lastColumn = moved ? cell.ledgerColumn + 1 : cell.ledgerColumn;
    ForEachCountedRecord(outcome.ledger, outcome.kind, outcome.monthEnds, outcome.monthLimit,
                         [&](const CountedRecord& counted) {
                             // A cell of month 0 takes the records of any month.
                             if ((cell.month == 0 || counted.month == cell.month) &&
                                 counted.column >= cell.ledgerColumn &&
                                 counted.column <= lastColumn) {
                                 visit(counted);
                             }
                         });
}

}  // namespace txrv::sheet
