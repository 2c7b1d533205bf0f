/*
 * Gives an overview of one firm: its ledger, how its saved statements stand against that ledger,
 * and the year's revenue, costs and result. OverviewFirm catches what its helper throws and puts
 * it in the error field, so a partly filled overview still comes back. The firm and ledger facts
 * are taken first, because judging a statement needs the firm's name, its NIP and the time of the
 * ledger's last change. One ledger year, read when first needed, is shared by the choice of kinds,
 * the statement checks, the figures and the closing note.
 */
#include "statements/firm_overview.h"

#include <cmath>
#include <exception>
#include <optional>
#include <system_error>

#include "calendar/month_ends.h"
#include "firms/firm_description.h"
#include "firms/kept_books.h"
#include "firms/nip.h"
#include "i18n/tr.h"
#include "ledger/ledger_year.h"
#include "platform/native_path.h"
#include "statements/statement_check.h"
#include "statements/statement_figures.h"
#include "statements/statement_run.h"
#include "statements/statements.h"

namespace txrv::statements {
namespace {

// A sum of cells as the statement shows it: in whole grosze, halves away from zero.
long double Grosze(long double amount) { return std::round(amount * 100) / 100; }

// The order decides: a missing or failed check ends first, then another firm's statement, and only
// then do age and differences count. A statement of another firm therefore gets no count of
// differing cells.
StatementStanding StandingOf(const CheckOutcome& outcome, const FirmOverview& firm,
                             const std::string& name) {
    StatementStanding standing;
    standing.kind = outcome.kind;
    standing.name = name;
    standing.message = outcome.message;
    if (outcome.kind == StatementKind::TaxBook) standing.filledUpTo = outcome.countedMonths;
    switch (outcome.status) {
        case CheckStatus::Missing:
            standing.status = StandingStatus::Missing;
            return standing;
        case CheckStatus::Error:
            standing.status = StandingStatus::Error;
            return standing;
        case CheckStatus::Same:
        case CheckStatus::Different:
            break;
    }
    if (outcome.owner && BelongsToAnotherFirm(*outcome.owner, firm.name, firm.nip)) {
        standing.status = StandingStatus::AnotherFirm;
        standing.message = AnotherFirmsStatement(standing.name, *outcome.owner);
        return standing;
    }
    std::error_code error;
    const auto saved = std::filesystem::last_write_time(WorkDir() / NativePath(name), error);
    // Stays false when either time is unknown; a statement saved at the very time of the ledger's
    // change is not older.
    standing.olderThanLedger = !error && firm.ledgerChanged && saved < *firm.ledgerChanged;
    standing.differentCells = outcome.differences.size();
    if (outcome.status == CheckStatus::Different) {
        standing.status = StandingStatus::Different;
    } else {
        // Equal cells in a file older than the ledger give Older, not Same, and NeedsFill then
        // picks it up.
        standing.status = standing.olderThanLedger ? StandingStatus::Older : StandingStatus::Same;
    }
    return standing;
}

}  // namespace

TaxBookYear TaxBookYearOf(const TaxBookTotals& totals) {
    TaxBookYear year;
    for (const FigureValue& figure : TaxBookFigures(totals)) {
        const FigureCell& cell = figure.cell;
        if (cell.row == kStockAtStartCell.row) year.stockAtStart = figure.value;
        if (cell.row == kStockAtEndCell.row) year.stockAtEnd = figure.value;
        // Figures of month 0 take no part in the sums. Of the rest, ledger columns up to 8 are
        // revenue and later ones costs: column 7 adds to revenue, column 10 to costs.
        if (cell.month == 0) continue;
        (cell.ledgerColumn <= 8 ? year.revenue : year.costs) += figure.value;
    }
    // Each cell holds a number; their sums may still not fit one.
    const TotalsSource& source = totals.source;
    year.revenue = SumFigure(Grosze(year.revenue), source, i18n::Tr("przychód roku"));
    year.costs = SumFigure(Grosze(year.costs), source, i18n::Tr("koszty roku"));
    // The end stock is added, so it lowers the costs only when its figure is negative: revenue
    // 1000, stocks 100 and -50 and costs 600 give 650 in all, an income of 350 and a loss of 0.
    const long double allCosts = year.stockAtStart + year.costs + year.stockAtEnd;
    year.income = SumFigure(Grosze(year.revenue > allCosts ? year.revenue - allCosts : 0), source,
                            i18n::Tr("dochód roku"));
    year.loss = SumFigure(Grosze(allCosts > year.revenue ? allCosts - year.revenue : 0), source,
                          i18n::Tr("strata roku"));
    return year;
}

RevenueYear RevenueYearOf(const RevenueTotals& totals) {
    RevenueYear year;
    for (const FigureValue& figure : RevenueFigures(totals)) {
        // Cells number the rates from 1, perRate from 0: the figure of rate 3 goes to perRate[2].
        // A ledgerColumn of 0 would index before the start.
        year.perRate[figure.cell.ledgerColumn - 1] += figure.value;
        year.all += figure.value;
    }
    for (int rate = 1; rate <= 6; ++rate) {
        year.perRate[rate - 1] =
            SumFigure(Grosze(year.perRate[rate - 1]), totals.source, FigurePlace({0, 0, 0, rate}));
    }
    // Added from the figures before the rates were rounded, and rounded once itself.
    year.all = SumFigure(Grosze(year.all), totals.source, i18n::Tr("przychód roku"));
    return year;
}

// Gives the untranslated name; StandingText passes it through Tr. Error shares the closing return
// with a value outside the enumeration.
const char* StandingStatusName(StandingStatus status) {
    switch (status) {
        case StandingStatus::Missing:
            return i18n::TrMark("missing");
        case StandingStatus::Same:
            return i18n::TrMark("same");
        case StandingStatus::Older:
            return i18n::TrMark("older");
        case StandingStatus::Different:
            return i18n::TrMark("different");
        case StandingStatus::AnotherFirm:
            return i18n::TrMark("another-firm");
        case StandingStatus::Error:
            break;
    }
    return i18n::TrMark("error");
}

std::string StandingText(const StatementStanding& standing) {
    std::string text = standing.name + " " + i18n::Tr(StandingStatusName(standing.status));
    if (standing.status == StandingStatus::Different) {
        // The first piece opens the bracket and the second closes it, so translations must keep
        // the pair: 3 cells in an older file read " (3 cells, older than the ledger)".
        text += standing.differentCells == 1 ? i18n::Tr(" (1 cell")
                                             : i18n::Tr(" ({1} cells", standing.differentCells);
        text += standing.olderThanLedger ? i18n::Tr(", older than the ledger)") : ")";
    }
    if (standing.filledUpTo) text += i18n::Tr(", filled up to month {1}", *standing.filledUpTo);
    return text;
}

// Together with NeedsLook this splits the standings: a difference in a file older than the ledger
// calls for filling, one in a file not older for a look, and Same for neither.
bool NeedsFill(const StatementStanding& standing) {
    return standing.status == StandingStatus::Missing || standing.status == StandingStatus::Older ||
           (standing.status == StandingStatus::Different && standing.olderThanLedger);
}

bool NeedsLook(const StatementStanding& standing) {
    return standing.status == StandingStatus::AnotherFirm ||
           standing.status == StandingStatus::Error ||
           (standing.status == StandingStatus::Different && !standing.olderThanLedger);
}

namespace {

// The kinds whose figures are not all zero in the year; a ledger that cannot be added up
// keeps the first kind alone, whose check then says why.
std::vector<StatementKind> KeptOf(const std::vector<StatementKind>& kinds,
                                  const std::function<const LedgerYear&()>& addedUp) {
    // kinds.front() in the handler below needs a first element.
    if (kinds.empty()) return kinds;
    try {
        std::vector<StatementKind> kept;
        for (const StatementKind kind : kinds) {
            // All 12 months are asked for, whatever month the overview is limited to, so a book
            // with figures only in later months is kept.
            const bool figures = kind == StatementKind::TaxBook
                                     ? firms::HasFigures(addedUp().TaxBook(12))
                                     : firms::HasFigures(addedUp().Revenue());
            if (figures) kept.push_back(kind);
        }
        return kept;
    } catch (const std::exception&) {
        return {kinds.front()};
    }
}

}  // namespace

namespace {

// The ledger's year, read once when first needed, for every kind and statement; a read that
// failed fails each of them alike.
class LedgerYearOnce {
  public:
    LedgerYearOnce(std::filesystem::path ledger, std::uint16_t statementYear)
        : ledger_(std::move(ledger)), statementYear_(statementYear) {}

    // Neither a result nor a stored failure is replaced, so a failed ledger is not read again. The
    // reference returned points into this object and lasts no longer than it.
    const LedgerYear& operator()() {
        if (!year_ && !readFailure_) {
            try {
                year_.emplace(ledger_, BuildMonthEnds(statementYear_));
            } catch (...) {
                readFailure_ = std::current_exception();
            }
        }
        if (readFailure_) std::rethrow_exception(readFailure_);
        return *year_;
    }

  private:
    std::filesystem::path ledger_;
    std::uint16_t statementYear_;
    std::optional<LedgerYear> year_;
    std::exception_ptr readFailure_;
};

// What picking the firm tells of it: its name, NIP and statement year.
void TakeFirm(FirmOverview& firm, const firms::FirmDescription& described) {
    firm.firm = described.firm;
    firm.statementYear = described.statementYear;
    if (!described.entityFileRead) return;
    firm.name = described.entity.name;
    firm.nip = described.entity.nip;
    firm.nipValid = firms::IsValidNip(firm.nip);
}

// Why the firm has no ledger to look at, or nothing when it has one.
std::optional<std::string> LedgerMissing(const firms::FirmDescription& described) {
    if (!described.ledgers) return i18n::Tr("the firm has no ledger file (*.DFX)");
    if (!firms::PreselectedFile(*described.ledgers)) {
        return i18n::Tr("the firm's ledger files are all empty");
    }
    return std::nullopt;
}

// The preselected ledger's name, size and last change.
void TakeLedger(FirmOverview& firm, const firms::LedgerFile& ledger,
                const std::filesystem::path& onDisk) {
    firm.ledger = ledger.name;
    firm.ledgerSize = ledger.size;
    std::error_code error;
    // On failure ledgerChanged stays unset, and StandingOf then calls no statement older.
    const auto changed = std::filesystem::last_write_time(onDisk, error);
    if (!error) firm.ledgerChanged = changed;
}

// Checks the firm's statement of each kind, taking the figures of those read.
void LookAtStatements(FirmOverview& firm, const std::function<office::Application&()>& office,
                      CheckRequest request, const firms::StatementNames& names,
                      const std::vector<StatementKind>& kinds) {
    for (const StatementKind kind : kinds) {
        request.statementName = kind == StatementKind::TaxBook ? names.taxBook : names.revenue;
        const FirmsStatement statement = CheckFirmsStatement(office, request, firm.name, firm.nip);
        const CheckOutcome& outcome = statement.outcome;
        firm.statements.push_back(StandingOf(outcome, firm, statement.name));
        // An outcome without totals leaves the field unset for FiguresFromLedger to fill.
        if (outcome.taxBookTotals) firm.taxBook = TaxBookYearOf(*outcome.taxBookTotals);
        if (outcome.revenueTotals) firm.revenue = RevenueYearOf(*outcome.revenueTotals);
    }
}

// A statement not read leaves the figures to come from the ledger read here.
void FiguresFromLedger(FirmOverview& firm, const std::vector<StatementKind>& kinds,
                       const std::function<const LedgerYear&()>& addedUp,
                       std::optional<std::uint16_t> month) {
    for (const StatementKind kind : kinds) {
        if (kind == StatementKind::TaxBook && !firm.taxBook) {
            // No month means the whole year, 12; figures already taken from a check are kept.
            firm.taxBook = TaxBookYearOf(addedUp().TaxBook(month.value_or(12)));
        } else if (kind == StatementKind::Revenue && !firm.revenue) {
            firm.revenue = RevenueYearOf(addedUp().Revenue());
        }
    }
}

// OverviewFirm once the firm is described; throws what reading its ledger throws.
void OverviewDescribedFirm(FirmOverview& firm, const std::function<office::Application&()>& office,
                           const firms::FirmDescription& described,
                           std::vector<StatementKind> kinds, std::optional<std::uint16_t> month,
                           bool keptOnly) {
    TakeFirm(firm, described);
    if (const std::optional<std::string> missing = LedgerMissing(described)) {
        firm.error = *missing;
        return;
    }
    const firms::LedgerFile ledger = *firms::PreselectedFile(*described.ledgers);
    const std::filesystem::path ledgerFile = *firms::PreselectedLedger(described);
    TakeLedger(firm, ledger, ledgerFile);
    LedgerYearOnce readOnce(ledgerFile, described.statementYear);
    // The lambda holds readOnce by reference, so each copy of the function shares the one read; it
    // must not be called after this function returns. Without the written return type it would
    // return a copy of the year.
    const std::function<const LedgerYear&()> addedUp = [&]() -> const LedgerYear& {
        return readOnce();
    };
    CheckRequest request;
    request.firm = firm.firm;
    request.firmFolder = described.folder;
    request.ledgerFile = ledger.native;
    request.statementYear = described.statementYear;
    request.monthLimit = month;
    request.ledgerYear = addedUp;
    if (keptOnly) kinds = KeptOf(kinds, addedUp);
    // Only the checks need the names: the figures and the note below still come from the ledger.
    if (!described.names) {
        firm.error = i18n::Tr("the firm has no Podmiot1.TXT, so no statement name is proposed");
    } else {
        LookAtStatements(firm, office, request, *described.names, kinds);
    }
    FiguresFromLedger(firm, kinds, addedUp, month);
    // Asks for the ledger even when every figure is already there; a failed read is thrown here at
    // the latest, and its message replaces an error set above.
    firm.ledgerNote = LedgerYearNote(addedUp().Revenue().tally);
}

}  // namespace

FirmOverview OverviewFirm(const std::function<office::Application&()>& office,
                          const std::filesystem::path& folder, std::vector<StatementKind> kinds,
                          std::optional<std::uint16_t> month, bool keptOnly) {
    FirmOverview firm;
    firm.folder = folder;
    // DescribeFirm is called inside the try, so its failure becomes the error text too. The helper
    // fills firm by reference, and what it set before throwing stays.
    try {
        OverviewDescribedFirm(firm, office, firms::DescribeFirm(folder), std::move(kinds), month,
                              keptOnly);
    } catch (const std::exception& e) {
        firm.error = e.what();
    }
    return firm;
}

}  // namespace txrv::statements
