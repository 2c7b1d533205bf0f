/*
 * Compares a saved statement with the figures a fill would write now, and gathers the result in
 * one CheckOutcome. The name and the directory entry are tested first, so the office is asked for
 * only when there is a file to read. CheckSavedStatement then calls back for the figures, and that
 * callback also records the owner, months, totals and tally in the same outcome. The record
 * visitors at the end walk the ledger again from what the outcome kept, so they need one whose
 * check got past the first refusals.
 */
#include "statements/statement_check.h"

#include <exception>
#include <memory>

#include "firms/statement_names.h"
#include "i18n/tr.h"
#include "ledger/ledger_error.h"
#include "platform/file_entry.h"
#include "platform/io_error.h"
#include "platform/native_path.h"
#include "statements/statement_file.h"
#include "statements/statement_run.h"
#include "statements/statements.h"

namespace txrv::statements {
namespace {

// Why a check ended before the office was asked.
struct CheckRefusal {
    CheckStatus status;
    std::string message;
};

// Why the working directory's entry `file` of that name is no saved statement to read, if it
// is not: missing, a folder, a FIFO, a device, or empty.
std::optional<CheckRefusal> EntryRefusal(const std::string& name,
                                         const std::filesystem::path& file) {
    if (IsDeviceName(file)) {
        return CheckRefusal{CheckStatus::Error, i18n::Tr("{1} is not an ordinary file: {2}", name,
                                                         i18n::Tr("a device or socket"))};
    }
    std::error_code error;
    // status() follows links, so a link to an ordinary file passes and one whose target is gone
    // counts as missing. This overload does not throw: a lookup that fails for another reason
    // lands in the default case, with the reason in `error`.
    switch (std::filesystem::status(file, error).type()) {
        case std::filesystem::file_type::regular:
            break;
        case std::filesystem::file_type::not_found:
            return CheckRefusal{CheckStatus::Missing,
                                i18n::Tr("{1} is not in the working directory", name)};
        case std::filesystem::file_type::directory:
            return CheckRefusal{CheckStatus::Error,
                                i18n::Tr("{1} is a folder, not a statement file", name)};
        case std::filesystem::file_type::fifo:
            return CheckRefusal{CheckStatus::Error,
                                i18n::Tr("{1} is a FIFO (a channel between programs), not a "
                                         "statement file",
                                         name)};
        default:
            return CheckRefusal{CheckStatus::Error,
                                i18n::Tr("{1} is not an ordinary file: {2}", name,
                                         error ? i18n::SystemErrorText(error.value())
                                               : i18n::Tr("a device or socket"))};
    }
    // A failed file_size returns the largest value, not 0, so a size that cannot be told is no
    // refusal here and the file goes on to be read.
    if (std::filesystem::file_size(file, error) == 0 && !error) {
        return CheckRefusal{CheckStatus::Error,
                            i18n::Tr("{1} is empty (0 bytes): no statement was saved whole; fill "
                                     "it again",
                                     name)};
    }
    return std::nullopt;
}

// The figures a fill would write now into the active statement, given the months its file
// notes; also notes in the outcome what they were made from: the months, the owner the
// statement names, the totals and the tally.
std::vector<FigureValue> FiguresNow(office::Application& app, const CheckRequest& request,
                                    std::optional<std::uint16_t> counted, CheckOutcome& outcome) {
    std::vector<FigureValue> figures;
    // The statement is the active sheet while its figures are asked for.
    outcome.countedMonths = counted;
    // Read before the ledger is added up: when the ledger then fails, the outcome still has the
    // owner, which CheckFirmsStatement needs to tell whose file this is.
    outcome.owner = ReadStatementOwner(app, outcome.kind == StatementKind::Revenue);
    if (outcome.kind == StatementKind::Revenue) {
        // emplace hands back the stored totals, so the figures come from the very object the
        // outcome keeps. A ledgerYear in the request supplies the totals in place of a separate
        // pass over the ledger.
        const RevenueTotals& totals = outcome.revenueTotals.emplace(
            request.ledgerYear ? request.ledgerYear().Revenue()
                               : AddUpRevenue(outcome.ledger, outcome.monthEnds));
        figures = RevenueFigures(totals);
        outcome.tally = totals.tally;
    } else {
        // Must come before the totals, which take this limit. With no month requested and 9 noted
        // in the file, the limit goes from 12 to 9; with 6 requested it stays 6.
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
}

}  // namespace

CheckOutcome CheckStatement(const std::function<office::Application&()>& office,
                            const CheckRequest& request) {
    CheckOutcome outcome;
    const std::string& name = request.statementName;
    // Told from the name alone and set before any refusal, so even a refused outcome carries its
    // kind.
    outcome.kind =
        firms::IsRevenueStatement(name) ? StatementKind::Revenue : StatementKind::TaxBook;
    // Returns a copy of the outcome as filled so far: only status and message are replaced, and an
    // owner or totals already found stay in it.
    const auto failed = [&](CheckStatus status, std::string message) {
        outcome.status = status;
        outcome.message = std::move(message);
        return outcome;
    };
    if (std::optional<std::string> refusal = ReadingRefusal(name)) {
        return failed(CheckStatus::Error, std::move(*refusal));
    }
    const std::filesystem::path file = WorkDir() / NativePath(name);
    if (std::optional<CheckRefusal> refusal = EntryRefusal(name, file)) {
        return failed(refusal->status, std::move(refusal->message));
    }

    // Set only past the refusals above, so a Missing outcome names no ledger.
    outcome.ledger = request.firmFolder / request.ledgerFile;
    const std::string ledgerName = ProgramName(outcome.ledger);
    outcome.monthEnds = BuildMonthEnds(request.statementYear);
    // An explicit month wins over the one the file notes.
    outcome.monthLimit = request.monthLimit.value_or(12);
    office::Application* app = nullptr;  // got once there is a statement to read
    // Holds `app` by reference and dereferences it when called, so it may run only after office()
    // has set the pointer below.
    const FiguresFor figuresFor = [&](std::optional<std::uint16_t> counted) {
        return FiguresNow(*app, request, counted, outcome);
    };
    try {
        // Asked for inside the try, so that an office that cannot be had becomes an Error outcome
        // as well.
        app = &office();
        const StatementCheck check = CheckSavedStatement(*app, file, figuresFor);
        outcome.differences = check.differences;
        if (check.openInOffice) {
            outcome.message = i18n::Tr(
                "{1} is open in {2}: the file on disk was read, without any change not saved yet",
                name, app->OfficeName());
        }
    } catch (const IoError& e) {
        // Handled apart from the general case below so that the message names the ledger and not
        // the statement.
        return failed(CheckStatus::Error,
                      i18n::Tr("cannot read the ledger {1}: {2}", ledgerName, e.what()));
    } catch (const LedgerError& e) {
        return failed(CheckStatus::Error, e.what());
    } catch (const std::exception& e) {
        return failed(CheckStatus::Error, i18n::Tr("cannot read {1}: {2}", name, e.what()));
    }
    // Reached only when nothing was thrown. A message about the file being open may be set beside
    // either status.
    outcome.status = outcome.differences.empty() ? CheckStatus::Same : CheckStatus::Different;
    return outcome;
}

// Tries the usual statement name first, and the name with the firm's folder only when the usual
// file's header names another firm. The request is taken by value because its statement name is
// replaced for the second check.
FirmsStatement CheckFirmsStatement(const std::function<office::Application&()>& office,
                                   CheckRequest request, const std::string& entityName,
                                   const std::string& entityNip) {
    FirmsStatement usual{request.statementName, CheckStatement(office, request)};
    // With no owner known, as when the file is missing or was refused, there is nothing to compare
    // and the usual name stands.
    if (!usual.outcome.owner ||
        !BelongsToAnotherFirm(*usual.outcome.owner, entityName, entityNip)) {
        return usual;
    }
    request.statementName = firms::WithFirmFolder(usual.name, request.firm);
    // A full second check. Only Missing falls back to the usual outcome; an Error here is returned
    // as the firm's own.
    FirmsStatement variant{request.statementName, CheckStatement(office, request)};
    // Without one of its own the firm stands by the usual name, which another firm holds.
    return variant.outcome.status == CheckStatus::Missing ? usual : variant;
}

void ForEachRecordBehind(const CheckOutcome& outcome, const FigureCell& cell,
                         const std::function<void(const CountedRecord&)>& visit) {
    // Calls the overload that takes the kind and the ledger's source. It gets the month limit the
    // check ended with, say 9 from the file's note, so the records come from the same months as
    // the figures.
    ForEachRecordBehind(outcome.kind, {outcome.ledger, outcome.monthEnds, outcome.monthLimit}, cell,
                        visit);
}

void ForEachUncountedRecord(const CheckOutcome& outcome,
                            const std::function<void(const CountedRecord&)>& visit) {
    if (outcome.tally.uncounted == 0) return;  // the ledger is read again only for some
    // Walks the counted records under the check's month limit and passes on only those in the
    // uncounted group.
    ForEachCountedRecord(outcome.ledger, outcome.kind, outcome.monthEnds, outcome.monthLimit,
                         [&](const CountedRecord& counted) {
                             if (counted.column == kUncountedGroup) visit(counted);
                         });
}

}  // namespace txrv::statements
