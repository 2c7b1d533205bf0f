#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "sheet/application_source.h"
#include "sheet/statements.h"

namespace txrv::sheet {

// What the window (or txrv-cli) hands to one statement run. Texts are Windows-1250.
struct StatementRequest {
    std::string firm;           // the firm's folder name (the firm combo without its blank)
    std::string ledgerFile;     // the ledger's file name (the ledger combo without its blank)
    std::string statementName;  // the statement workbook's name (the statement combo's text)
    int monthIndex = 11;        // the month combo's selected index, -1 when none
    std::uint16_t statementYear = 0;
    std::string entityName;
    std::string entityNip;
    // Close the workbook the run opened once it ends, saved or not: an office nobody sees
    // must not keep documents that a later run would take for the file on disk.
    bool closeWhenDone = false;
};

// How a run ended.
struct StatementOutcome {
    enum class Ending {
        Saved,          // filled and saved as savedPath
        Renamed,        // the name was a template's: statementName holds the new name
        Reported,       // a guarded step failed; the message went to showStatus
        TitleElsewhere  // the tax-book title is not in B4: ended quietly, nothing saved
    };
    Ending ending = Ending::Saved;
    std::string statementName;        // the name the statement combo should show afterwards
    std::filesystem::path savedPath;  // the file written, when saved
};

// The working directory: the process's current directory, as the file system spells it.
std::filesystem::path WorkDir();

// Runs one statement from start to end, as Go does. Guarded failures are
// reported through showStatus; every other failure throws (IoError,
// SpreadsheetError, ...) and leaves the workbook open and unsaved.
StatementOutcome RunStatement(ApplicationSource& source, const StatementRequest& request,
                              const std::function<void(const std::string&)>& showStatus);

// The two statement layouts a run hands over to; the run above uses WriteRevenueSheet
// and WriteTaxBookSheet. Tests put their own in, to see the frame apart from the layouts.
struct StatementWriters {
    std::function<void(Application&, const StatementContext&)> revenue;
    std::function<TaxBookOutcome(Application&, const StatementContext&, std::uint16_t monthLimit)>
        taxBook;
};

// The same run, handing over to the given layouts.
StatementOutcome RunStatement(ApplicationSource& source, const StatementRequest& request,
                              const std::function<void(const std::string&)>& showStatus,
                              const StatementWriters& writers);

}  // namespace txrv::sheet
