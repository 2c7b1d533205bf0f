#include "statements/statement_run.h"

#include <ctime>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "firms/statement_names.h"
#include "firms/working_directory.h"
#include "i18n/tr.h"
#include "platform/local_time.h"
#include "platform/native_path.h"
#include "statements/page_marks.h"
#include "statements/statement_file.h"
#include "statements/statement_open.h"
#include "statements/statement_owner.h"
#include "statements/statement_pdf.h"
#include "statements/statements.h"

namespace txrv::statements {
namespace {

using Report = std::function<void(const std::string&)>;

// The run's messages, as source texts for the catalogue.
constexpr const char* kNoSpreadsheet = i18n::TrMark("Nie ma żadnego Excela w systemie");
constexpr const char* kNoTitle = i18n::TrMark("Arkusz nie ma tytułu \"za rok\" - nie zapisany");
constexpr const char* kNotSaved = i18n::TrMark(" nie zapisany");
constexpr const char* kNoFirm = i18n::TrMark("Nie wybrano firmy; nic nie zapisano");
constexpr const char* kNoLedger = i18n::TrMark("Nie wybrano pliku księgi; nic nie zapisano");

// The caption message with the reason the application gave, if any.
std::string WithReason(const std::string& message, const std::exception& reason) {
    const std::string text = reason.what();
    return text.empty() ? message : message + ": " + text;
}

std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// How a run ended, under the name the statement combo shows afterwards.
StatementOutcome Ended(StatementOutcome::Ending ending, std::string statementName) {
    StatementOutcome outcome;
    outcome.ending = ending;
    outcome.statementName = std::move(statementName);
    return outcome;
}

// True when the statement may not be saved under its name (reported).
bool FileRefused(const std::string& name, const Report& report) {
    if (const std::optional<std::string> refusal = StatementFileRefusal(name)) {
        report(*refusal);
        return true;
    }
    return false;
}

// True when the statement could not be saved in its folder now (reported): a disk full or a
// folder that may not be written is said so before the office is asked to open anything. The
// probe is as large as the file the save writes: the statement's, else the template's.
bool NoRoomToSave(const StatementPlace& place, const Report& report) {
    std::error_code error;
    std::uintmax_t bytes = std::filesystem::file_size(place.savedPath, error);
    if (error) bytes = std::filesystem::file_size(place.templatePath, error);
    if (error) bytes = 0;
    if (const std::optional<std::string> refusal =
            WriteRefusal(place.name, place.savedPath, bytes)) {
        report(*refusal);
        return true;
    }
    return false;
}

// How the run ends before the office is contacted, if it does: no firm, the template's own
// name (a new name is proposed), no ledger, or a name the file refuses.
std::optional<StatementOutcome> RefuseBeforeOffice(const StatementRequest& request,
                                                   const Report& report) {
    const std::string& name = request.statementName;
    // Without a firm or a ledger the ledger's path would name a folder, or the root.
    if (request.firm.empty()) {
        report(i18n::Tr(kNoFirm));
        return Ended(StatementOutcome::Ending::Reported, name);
    }
    // What the statement box shows in place of a name: a firm without an entity file shows its
    // folder's, a working directory without the tax-book template the message that says so.
    if (request.defaultEntity && name == request.firm) {
        report(firms::NoEntityFileMessage(request.firm, request.statementYear));
        return Ended(StatementOutcome::Ending::Reported, name);
    }
    if (name == firms::MissingTemplateMessage()) {
        report(firms::MissingTemplateCaption(firms::kTaxBookTemplate));
        return Ended(StatementOutcome::Ending::Reported, name);
    }
    if (UpperAscii(name) == UpperAscii(firms::TemplateName(name))) {
        // The firm goes in front of the extension, so the template itself is never overwritten.
        // Proposing a name needs no ledger.
        return Ended(StatementOutcome::Ending::Renamed, firms::WithFirmFolder(name, request.firm));
    }
    if (request.ledgerFile.empty()) {
        report(i18n::Tr(kNoLedger));
        return Ended(StatementOutcome::Ending::Reported, name);
    }
    // Refused before the office is contacted: nothing is opened, filled or written.
    if (FileRefused(name, report) || NoRoomToSave(PlaceOf(name), report)) {
        return Ended(StatementOutcome::Ending::Reported, name);
    }
    return std::nullopt;
}

// The office running already, else a new one; null when none could be had (reported). An
// office that does not answer ends the run however far it got: starting another office or
// going on would only wait for it again.
std::unique_ptr<office::Application> ObtainOffice(office::ApplicationSource& source,
                                                  const Report& report) {
    try {
        if (std::unique_ptr<office::Application> app = source.ObtainRunning()) return app;
    } catch (const office::OfficeNotAnswering&) {
        throw;
    } catch (...) {
    }
    try {
        return source.StartNew();
    } catch (const office::OfficeNotAnswering&) {
        throw;
    } catch (const std::exception& e) {
        report(WithReason(i18n::Tr(kNoSpreadsheet), e));
    } catch (...) {
        report(i18n::Tr(kNoSpreadsheet));
    }
    return nullptr;
}

// Shows the office and lets it draw; false when it refuses (reported): a cell being edited.
bool ShowOffice(office::Application& app, const Report& report) {
    try {
        app.SetVisible(true);
    } catch (const office::OfficeNotAnswering&) {
        throw;
    } catch (...) {
        report(i18n::Tr(office::kEditingCellText));
        return false;
    }
    app.SetScreenUpdating(true);
    return true;
}

// False when the active statement, filled before, names another firm (reported): one of
// another firm (a name proposed alike for two firms) is not filled over.
bool IsTheFirmsOwn(office::Application& app, const StatementRequest& request, bool revenue,
                   const Report& report) {
    const std::optional<StatementOwner> owner = ReadStatementOwner(app, revenue);
    if (owner && BelongsToAnotherFirm(*owner, request.entityName, request.entityNip)) {
        report(AnotherFirmsStatement(request.statementName, *owner));
        return false;
    }
    return true;
}

enum class FillEnd { Written, TitleElsewhere, Reported };

// Fills the active statement through the layout of its kind, adding up into tally. A tax
// book's file notes the months it counted.
FillEnd FillStatement(office::Application& app, office::Workbook& statement,
                      const StatementRequest& request, bool revenue,
                      const StatementWriters& writers, StatementTally& tally,
                      const Report& report) {
    const auto monthLimit = static_cast<std::uint16_t>(request.monthIndex + 1);
    const StatementContext context{request.statementYear, request.entityName, request.entityNip,
                                   request.firmFolder / request.ledgerFile, &tally};
    if (revenue) {
        writers.revenue(app, context);
        return FillEnd::Written;
    }
    switch (writers.taxBook(app, context, monthLimit)) {
        case TaxBookOutcome::Written:
            // The sheet shows no trace of the months counted; the file keeps them.
            statement.SetFileNote(kCountedMonthsNote, std::to_string(monthLimit));
            break;
        case TaxBookOutcome::TitleElsewhere:
            return FillEnd::TitleElsewhere;
        case TaxBookOutcome::NoTitle:
            // The search for the title ran past the last used row: saving would put a
            // statement without a header under the statement's name.
            report(i18n::Tr(kNoTitle));
            return FillEnd::Reported;
    }
    return FillEnd::Written;
}

// Saves the filled statement under its name; false when the office rejects it (reported).
bool SaveStatement(office::Workbook& statement, const StatementPlace& place, const Report& report) {
    try {
        statement.SaveAs(place.savedPath);
        return true;
    } catch (const office::OfficeNotAnswering&) {
        throw;
    } catch (const std::exception& e) {
        report(WithReason(place.name + i18n::Tr(kNotSaved), e));
    } catch (...) {
        report(place.name + i18n::Tr(kNotSaved));
    }
    return false;
}

// Exports the saved statement as its PDF, unless the PDF's name is refused; fills in the
// outcome's pdfPath or pdfFailure.
void ExportStatementPdf(office::Workbook& statement, const StatementRequest& request,
                        const std::filesystem::path& workDir, StatementOutcome& outcome) {
    const std::string& name = request.statementName;
    const std::string pdfName = PdfName(name);
    const std::string subject = PdfSubject(name, request.entityNip);
    // Checked after the save, just before the PDF is written: what lies under the name now.
    if (std::optional<std::string> refusal = PdfFileRefusal(name, pdfName, subject)) {
        outcome.pdfFailure = std::move(*refusal);
        return;
    }
    const std::filesystem::path pdfPath = workDir / NativePath(pdfName);
    try {
        statement.ExportPdf(pdfPath, subject,
                            StatementPdfMarks(request.entityName, request.entityNip,
                                              LocalTime(std::time(nullptr))));
        outcome.pdfPath = pdfPath;
    } catch (const office::OfficeNotAnswering&) {
        throw;
    } catch (const std::exception& e) {
        outcome.pdfFailure = WithReason(pdfName + i18n::Tr(kNotSaved), e);
    }
}

}  // namespace

std::filesystem::path WorkDir() { return std::filesystem::current_path(); }

StatementOutcome RunStatement(office::ApplicationSource& source, const StatementRequest& request,
                              const std::function<void(const std::string&)>& showStatus) {
    return RunStatement(source, request, showStatus,
                        StatementWriters{WriteRevenueSheet, WriteTaxBookSheet});
}

StatementOutcome RunStatement(office::ApplicationSource& source, const StatementRequest& request,
                              const std::function<void(const std::string&)>& showStatus,
                              const StatementWriters& writers) {
    const std::string& name = request.statementName;
    const StatementOutcome reported = Ended(StatementOutcome::Ending::Reported, name);
    if (std::optional<StatementOutcome> ended = RefuseBeforeOffice(request, showStatus)) {
        return std::move(*ended);
    }
    const std::unique_ptr<office::Application> app = ObtainOffice(source, showStatus);
    if (!app || !ShowOffice(*app, showStatus)) return reported;

    const StatementPlace place = PlaceOf(name);
    // Asked of the office, not of our own surroundings: a run without a display may drive an
    // office that shows the user's documents.
    const bool unseen = !app->ShowsWindows();
    std::unique_ptr<office::Workbooks> workbooks = app->GetWorkbooks();
    const OpenedStatement statement = FindOrOpenStatement(*workbooks, place, unseen, showStatus);
    if (!statement.workbook) return reported;
    CloseWhenDone closing{statement.opened ? statement.workbook.get() : nullptr,
                          request.closeWhenDone || unseen};
    statement.workbook->Activate();

    const bool revenue = firms::IsRevenueStatement(name);
    // A template holds no firm of its own.
    if (!statement.fromTemplate && !IsTheFirmsOwn(*app, request, revenue, showStatus)) {
        return Ended(StatementOutcome::Ending::AnotherFirms,
                     firms::WithFirmFolder(name, request.firm));
    }
    StatementTally tally;
    switch (
        FillStatement(*app, *statement.workbook, request, revenue, writers, tally, showStatus)) {
        case FillEnd::Written:
            break;
        case FillEnd::TitleElsewhere:
            closing.Succeeded();  // nothing was written: the workbook stays for the user
            return Ended(StatementOutcome::Ending::TitleElsewhere, name);
        case FillEnd::Reported:
            return reported;
    }

    // The run took its time: what now lies under the name may have changed since the start.
    if (FileRefused(name, showStatus)) return reported;
    if (!SaveStatement(*statement.workbook, place, showStatus)) {
        // Where the user sees it, the filled statement stays open to be saved by hand. A filled
        // copy of the template is closed all the same: open under the template's name, it
        // would stand in the template's place and stop every later run.
        if (!unseen && !request.closeWhenDone && !statement.fromTemplate) closing.Succeeded();
        return reported;
    }
    StatementOutcome saved = Ended(StatementOutcome::Ending::Saved, name);
    saved.savedPath = place.savedPath;
    saved.tally = tally;
    if (request.exportPdf) ExportStatementPdf(*statement.workbook, request, place.workDir, saved);
    closing.Succeeded();
    return saved;
}

}  // namespace txrv::statements
