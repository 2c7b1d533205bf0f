#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ledger/ledger_year.h"
#include "ledger/record_tally.h"
#include "office/spreadsheet.h"
#include "statements/statement_figures.h"
#include "statements/statement_owner.h"

namespace txrv::statements {

// A figure cell whose saved value is not the one a fill would write now.
struct CellDifference {
    FigureCell cell;
    std::optional<double> saved;  // none: the cell holds a text that is no number
    std::string savedText;        // what the cell holds, as text (Windows-1250)
    double now = 0;
};

// Reads the figure cells of the active sheet and lists, in the order given, those whose
// number differs from the figure's value; the numbers are compared exactly, an empty cell
// counting as 0, a cell holding a text as no number. Throws SpreadsheetError when a read is
// rejected.
std::vector<CellDifference> CompareFigures(office::Application& app,
                                           const std::vector<FigureValue>& figures);

// What checking one saved statement found.
struct StatementCheck {
    std::vector<CellDifference> differences;
    // The statement was open in the office already; its file was read all the same, and the
    // open one left as it was.
    bool openInOffice = false;
    // The months its fill counted, as its file notes them (kCountedMonthsNote); none when it
    // does not.
    std::optional<std::uint16_t> countedMonths;
};

// The figures a statement is compared with, given the months its file says its fill counted.
using FiguresFor =
    std::function<std::vector<FigureValue>(std::optional<std::uint16_t> countedMonths)>;

// Compares the statement saved at `file` with the figures. Opens it read-only and out of
// sight (a copy of its own, also when the office holds that file open already, which is left
// as it is), reads it and closes it again, also when a read fails; the file is not written.
// A cell holding a text where a fill writes a number differs. Throws SpreadsheetError when
// the office rejects a call, and what figuresFor throws.
StatementCheck CheckSavedStatement(office::Application& app, const std::filesystem::path& file,
                                   const FiguresFor& figuresFor);

// The same with figures that do not depend on the months counted.
StatementCheck CheckSavedStatement(office::Application& app, const std::filesystem::path& file,
                                   const std::vector<FigureValue>& figures);

// One saved statement to check against the ledger it was filled from. Texts are
// Windows-1250, names as the window holds them; folders and files as the disk spells them.
struct CheckRequest {
    std::string firm;                  // the firm as shown
    std::filesystem::path firmFolder;  // the firm's folder
    std::filesystem::path ledgerFile;  // a ledger file of the firm's folder
    std::string statementName;         // a file of the working directory; "PiR..." is the register
    std::uint16_t statementYear = 0;
    // The tax book's last month, as the fill had it; none: as the statement's file notes it,
    // else December.
    std::optional<std::uint16_t> monthLimit;
    // The ledger added up for both statements by a caller that reads it once for several
    // (it may throw what reading it threw); none: the check reads it itself.
    std::function<const LedgerYear&()> ledgerYear;
};

enum class CheckStatus {
    Same,       // every figure cell holds what a fill would write now
    Different,  // some do not
    Missing,    // the statement is not in the working directory
    Error       // it could not be checked: message says why
};

// How checking one statement ended.
struct CheckOutcome {
    CheckStatus status = CheckStatus::Same;
    std::string message;  // Windows-1250; why it could not be checked, or a note
    StatementKind kind = StatementKind::TaxBook;
    std::filesystem::path ledger;  // the ledger on disk, for listing the records
    MonthEnds monthEnds{};
    std::uint16_t monthLimit = 12;  // the tax book's last month the figures were made for
    std::vector<CellDifference> differences;
    // What the ledger gave besides the figures, once it was read, and its words (TallyNotes).
    RecordTally tally;
    std::string notes;
    // Once the statement was read: the totals it was compared with, the months its file
    // notes, and the firm its header names (none: no header written).
    std::optional<TaxBookTotals> taxBookTotals;
    std::optional<RevenueTotals> revenueTotals;
    std::optional<std::uint16_t> countedMonths;
    std::optional<StatementOwner> owner;
};

// Adds the ledger up as a fill would, then compares the saved statement's figure cells
// with the result (see CheckSavedStatement). The office is asked for only when there is a
// statement to read. Every failure, of the ledger or of the office, becomes the outcome.
CheckOutcome CheckStatement(const std::function<office::Application&()>& office,
                            const CheckRequest& request);

// The firm's statement of a proposed name, checked (CheckStatement). It is the one of that
// name, unless its header names another firm and the name with the firm's folder added
// (firms::WithFirmFolder) is in the working directory: a fill saves the firm's statement
// there then. The entity's name and NIP are the firm's as its entity file gives them.
struct FirmsStatement {
    std::string name;  // Windows-1250
    CheckOutcome outcome;
};
FirmsStatement CheckFirmsStatement(const std::function<office::Application&()>& office,
                                   CheckRequest request, const std::string& entityName,
                                   const std::string& entityNip);

// Calls visit, in file order, for the counted records behind a differing cell: those of
// its month in its ledger column (for the tax book's columns 12 and 13 also in the next
// column, which the column moves may have put there), or the stock-takings or "19"
// records behind the income-calculation cells. Throws IoError when the ledger cannot be
// read.
void ForEachRecordBehind(const CheckOutcome& outcome, const FigureCell& cell,
                         const std::function<void(const CountedRecord&)>& visit);

// Calls visit, in file order, for the records of the statement's form that no column takes
// (those the outcome's tally counts). Throws IoError when the ledger cannot be read.
void ForEachUncountedRecord(const CheckOutcome& outcome,
                            const std::function<void(const CountedRecord&)>& visit);

}  // namespace txrv::statements
