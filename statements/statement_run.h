#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "office/application_source.h"
#include "statements/statements.h"

namespace txrv::statements {

// What the window (or txrv-cli) hands to one statement run. Texts are Windows-1250;
// the firm folder and the ledger are read by the names the disk gives them.
struct StatementRequest {
    std::string firm;                  // the firm's folder name as shown (the firm combo's text)
    std::filesystem::path firmFolder;  // that folder on disk, relative to the working directory
    std::filesystem::path ledgerFile;  // the ledger's file name in it, as the folder spells it
    std::string statementName;         // the statement workbook's name (the statement combo's text)
    int monthIndex = 11;               // the month combo's selected index, -1 when none
    std::uint16_t statementYear = 0;
    std::string entityName;
    std::string entityNip;
    // The firm has no entity file: entityName and entityNip are the defaults.
    bool defaultEntity = false;
    // Close the workbook the run opened once it is saved, as a batch does: one statement after
    // another would leave a window each. In an office nobody sees (Application::ShowsWindows)
    // the run closes what it opened anyway, so that a later run does not take it for the file
    // on disk. A workbook that was open before the run is never closed.
    bool closeWhenDone = false;
    // Also export the saved statement as a PDF beside it (PdfName), for the client.
    bool exportPdf = false;
};

// How a run ended.
struct StatementOutcome {
    enum class Ending {
        Saved,           // filled and saved as savedPath
        Renamed,         // the name was a template's: statementName holds the new name
        Reported,        // a guarded step failed; the message went to showStatus
        TitleElsewhere,  // the tax-book title is not in B4: ended quietly, nothing saved
        // The statement under the name is another firm's (AnotherFirmsStatement went to
        // showStatus): statementName holds the name proposed for the firm's own
        // (firms::WithFirmFolder).
        AnotherFirms
    };
    Ending ending = Ending::Saved;
    std::string statementName;        // the name the statement combo should show afterwards
    std::filesystem::path savedPath;  // the file written, when saved
    StatementTally tally;             // what the ledger gave, when the statement was filled
    // When saved with exportPdf: the PDF written, or why none was (the statement stays saved).
    std::filesystem::path pdfPath;
    std::string pdfFailure;
};

// The file note (Workbook::SetFileNote) in which a tax book keeps the months its fill counted:
// "6" for January to June. `check` reads it back.
inline constexpr const char* kCountedMonthsNote = "TXRV.MonthsCounted";

// What a Go that ended so says in the caption (Windows-1250); empty for a reported failure or
// another firm's statement, which said their own. After a save: the file's name, the months a
// tax book counted, the tally's notes, and that the name and NIP are the defaults of a firm
// without an entity file.
std::string EndingCaption(const StatementRequest& request, const StatementOutcome& outcome);

// The working directory: the process's current directory, as the file system spells it.
std::filesystem::path WorkDir();

// Runs one statement from start to end, as Go does. Guarded failures are
// reported through showStatus, with the application's reason after the caption text;
// every other failure throws (IoError, SpreadsheetError, ...). A workbook the run opened is
// closed again when it fails, except a statement file after a refused save in an office the
// user sees, which stays open and filled; one that was open before stays open, its changes
// kept. An office that
// does not answer throws OfficeNotAnswering from any step, guarded or not. No firm or
// ledger, a statement name that StatementFileRefusal refuses, a statement box that shows the
// firm's folder (no entity file) or the missing-template message in place of a name, and a
// folder where the statement cannot be written now (WriteRefusal) are reported before the
// office is contacted.
StatementOutcome RunStatement(office::ApplicationSource& source, const StatementRequest& request,
                              const std::function<void(const std::string&)>& showStatus);

// The two statement layouts a run hands over to; the run above uses WriteRevenueSheet
// and WriteTaxBookSheet. Tests put their own in, to see the frame apart from the layouts.
struct StatementWriters {
    std::function<void(office::Application&, const StatementContext&)> revenue;
    std::function<TaxBookOutcome(office::Application&, const StatementContext&,
                                 std::uint16_t monthLimit)>
        taxBook;
};

// The same run, handing over to the given layouts.
StatementOutcome RunStatement(office::ApplicationSource& source, const StatementRequest& request,
                              const std::function<void(const std::string&)>& showStatus,
                              const StatementWriters& writers);

}  // namespace txrv::statements
