#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "ledger/record_tally.h"
#include "office/spreadsheet.h"

namespace txrv::statements {

// What the ledger gave a statement besides its figures: what the run says when it ends.
using StatementTally = RecordTally;

// The closing words on a tally (Windows-1250), empty when there is nothing to say: how many
// records fell into no column and their sum, or that no record fell into the year's months.
// Also the dates' note (LedgerYearNote).
std::string TallyNotes(const StatementTally& tally, std::uint16_t statementYear);

// What the ledger's dates say against the statement year (Windows-1250), empty when nothing:
// when records are dated after the year, or most fall outside it, how many, and the year most
// of them fall in when that is another. The year named is the one whose months were counted.
std::string LedgerYearNote(const StatementTally& tally);

// What both statements write besides the totals. Texts are Windows-1250.
struct StatementContext {
    std::uint16_t statementYear = 0;
    std::string entityName;
    std::string entityNip;
    std::filesystem::path ledgerFile;  // the ledger on disk: firm folder / ledger file
    StatementTally* tally = nullptr;   // when given, the layout tells here what it counted
};

// Fills the revenue register on the active sheet: P1 and P3, the year after the title in
// A1 (unless A1 ends with a blank and the year already), the twelve months of the six
// rates; then fits the widths, hides T to AA and selects P1. Throws IoError on a ledger
// error and SpreadsheetError on a rejected call.
void WriteRevenueSheet(office::Application& app, const StatementContext& context);

// Where the tax-book title search ended.
enum class TaxBookOutcome {
    Written,         // title in B4: everything written
    TitleElsewhere,  // "za rok" found in another cell: selected, nothing written
    NoTitle          // no "za rok" up to the last used row: nothing written
};

// Fills the tax book on the active sheet, counting months 1 to monthLimit: the header,
// the monthly totals and the income-calculation cells. Nothing is written unless the
// title search finds "za rok" in B4. Throws IoError on a ledger error and
// SpreadsheetError on a rejected call.
TaxBookOutcome WriteTaxBookSheet(office::Application& app, const StatementContext& context,
                                 std::uint16_t monthLimit);

}  // namespace txrv::statements
