#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ledger/counted_records.h"
#include "ledger/revenue_totals.h"
#include "ledger/tax_book_totals.h"
#include "office/spreadsheet.h"

namespace txrv::statements {

// The tax book's year to date as its statement's income calculation counts it, from the
// figures a fill writes (each rounded to the number the cell holds):
//   revenue = columns 7 + 8 (the sheet's column 9, J38),
//   costs   = columns 10 + 11 + 12 + 13 after the column moves (J43 to J46),
//   all costs = stock at the start (J42) + costs + stock at the end, negative (J48) (J50),
//   income  = revenue - all costs when above 0, else 0 (J52); loss the other way (J53).
// Each is given in whole grosze, as the statement shows it.
struct TaxBookYear {
    long double revenue = 0;
    long double costs = 0;
    long double stockAtStart = 0;
    long double stockAtEnd = 0;  // negative, as J48 holds it
    long double income = 0;
    long double loss = 0;
};
TaxBookYear TaxBookYearOf(const TaxBookTotals& totals);

// The revenue register's year: revenue per rate (RevenueRateText order) and in all, in
// whole grosze.
struct RevenueYear {
    long double perRate[6] = {};
    long double all = 0;
};
RevenueYear RevenueYearOf(const RevenueTotals& totals);

// Where a statement a firm keeps stands against its ledger.
enum class StandingStatus {
    Missing,      // not in the working directory: to fill
    Same,         // every figure cell holds what a fill would write now
    Older,        // the same figures, but the ledger changed after it was saved: to fill
    Different,    // some figure cells differ: to fill when older than the ledger, else to look at
    AnotherFirm,  // its header names another firm: to look at
    Error         // it could not be read: to look at
};

struct StatementStanding {
    StatementKind kind = StatementKind::TaxBook;
    std::string name;  // Windows-1250
    StandingStatus status = StandingStatus::Missing;
    std::size_t differentCells = 0;
    bool olderThanLedger = false;
    // The tax book's last month its fill counted, as its file notes it.
    std::optional<std::uint16_t> filledUpTo;
    std::string message;  // Windows-1250: why it could not be read, or whose it is
};

// The status as a word: "missing", "same", "older", "different", "another-firm", "error".
const char* StandingStatusName(StandingStatus status);

// The statement's name and where it stands in a few words (Windows-1250): "… different
// (2 cells, older than the ledger), filled up to month 12".
std::string StandingText(const StatementStanding& standing);

// Whether the statement needs a fill, or a person to look at it.
bool NeedsFill(const StatementStanding& standing);
bool NeedsLook(const StatementStanding& standing);

// One firm of the working directory at a glance. Texts are Windows-1250.
struct FirmOverview {
    std::string firm;              // the folder's name as shown
    std::filesystem::path folder;  // as the disk spells it
    std::string name;              // from the entity file, empty without one
    std::string nip;
    bool nipValid = false;
    std::uint16_t statementYear = 0;
    std::string ledger;  // the ledger file used, empty when none
    std::uint64_t ledgerSize = 0;
    std::optional<std::filesystem::file_time_type> ledgerChanged;
    std::optional<TaxBookYear> taxBook;
    std::optional<RevenueYear> revenue;
    std::vector<StatementStanding> statements;
    // What the ledger's dates say against the statement year (LedgerYearNote), empty when
    // nothing or when the ledger was not read.
    std::string ledgerNote;
    std::string error;  // why the firm could not be looked at; the rest may be partly set
};

// Looks at the firm's statements of the kinds given, each read once with its owner, and its
// ledger read once for the figures and the checks of every kind. The tax book counts
// `month` when given, else the months its statement's file notes, else 12. The office is asked
// for only when there is a statement to read. With `keptOnly`, a kind all zero in the year is
// left out, as fill --all leaves it out (told from the same read). Never throws for the
// firm's own faults: they become `error` or a statement's message.
FirmOverview OverviewFirm(const std::function<office::Application&()>& office,
                          const std::filesystem::path& folder, std::vector<StatementKind> kinds,
                          std::optional<std::uint16_t> month, bool keptOnly = false);

}  // namespace txrv::statements
