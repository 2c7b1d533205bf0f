#include "statements/statement_run.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "firms/statement_names.h"
#include "i18n/tr.h"
#include "platform/directory_search.h"
#include "platform/native_path.h"
#include "statements/statement_file.h"
#include "statements/statement_owner.h"
#include "statements/statement_pdf.h"
#include "statements/statements.h"

namespace txrv::sheet {
namespace {

// The run's messages, as source texts for the catalogue.
constexpr const char* kNoSpreadsheet = i18n::TrMark("Nie ma żadnego Excela w systemie");
constexpr const char* kEditingCell = i18n::TrMark("Edytujesz właśnie komórkę w Excelu");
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

// A directory search for the name with the ordinary-file mask: regular and read-only
// files, no hidden files, no folders.
bool StatementFileExists(const std::string& name) { return !FindFiles(name, kAttrArchive).empty(); }

// True when both paths name the same file: the same file on disk when both exist, else the
// same spelling.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    const bool same = std::filesystem::equivalent(a, b, ec);
    if (!ec) return same;
    return a.lexically_normal() == b.lexically_normal();
}

// The last open workbook whose name equals the name byte for byte and whose file is the one
// at the path: a workbook of the same name from another folder is another file. Null when
// none is.
std::unique_ptr<Workbook> FindOpenWorkbook(Workbooks& workbooks, const std::string& name,
                                           const std::filesystem::path& path) {
    std::unique_ptr<Workbook> found;
    const int count = workbooks.Count();
    for (int i = 1; i <= count; ++i) {
        std::unique_ptr<Workbook> workbook = workbooks.Item(i);
        if (workbook->Name() == name && SameFile(workbook->FullName(), path)) {
            found = std::move(workbook);
        }
    }
    return found;
}

// Closes the workbook the run opened when the run ends, unless it ended well in an office
// the user sees: a failed run's half-filled workbook must not be taken up by the next run.
class CloseWhenDone {
  public:
    CloseWhenDone(Workbook* workbook, bool always) : workbook_(workbook), always_(always) {}
    ~CloseWhenDone() {
        if (!workbook_ || (succeeded_ && !always_)) return;
        try {
            workbook_->Close();
        } catch (...) {
            // The office went away or closed it itself: nothing is left open either way.
        }
    }
    CloseWhenDone(const CloseWhenDone&) = delete;
    CloseWhenDone& operator=(const CloseWhenDone&) = delete;

    void Succeeded() { succeeded_ = true; }

  private:
    Workbook* workbook_;
    bool always_;
    bool succeeded_ = false;
};

// The caption for a template open with changes not saved: the user's work, no start.
std::string TemplateChanged(const std::string& templateName) {
    return i18n::Tr(
        "\"{1}\" (wzorzec) jest otwarty ze zmianami, których nie zapisano; zapisz "
        "go lub zamknij i naciśnij Go ponownie; nic nie zapisano",
        templateName);
}

// The months a tax book counted, as the caption tells them: "miesiące 01-06".
std::string MonthsCounted(int monthLimit) {
    if (monthLimit < 1) return i18n::Tr("bez miesięcy");
    std::string last = std::to_string(monthLimit);
    if (last.size() < 2) last.insert(0, "0");
    if (monthLimit == 1) return i18n::Tr("miesiąc 01");
    return i18n::Tr("miesiące 01-{1}", last);
}

// Exports the saved statement as its PDF, unless the PDF's name is refused; fills in the
// outcome's pdfPath or pdfFailure.
void ExportStatementPdf(Workbook& statement, const StatementRequest& request,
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
        statement.ExportPdf(pdfPath, subject);
        outcome.pdfPath = pdfPath;
    } catch (const OfficeNotAnswering&) {
        throw;
    } catch (const std::exception& e) {
        outcome.pdfFailure = WithReason(pdfName + i18n::Tr(kNotSaved), e);
    }
}

// How a run ended, under the name the statement combo shows afterwards.
StatementOutcome Ended(StatementOutcome::Ending ending, std::string statementName) {
    StatementOutcome outcome;
    outcome.ending = ending;
    outcome.statementName = std::move(statementName);
    return outcome;
}

}  // namespace

std::string EndingCaption(const StatementRequest& request, const StatementOutcome& outcome) {
    switch (outcome.ending) {
        case StatementOutcome::Ending::Saved: {
            std::string caption = i18n::Tr("Zapisano {1}", outcome.statementName);
            if (!outcome.statementName.starts_with("PiR")) {
                caption += " (" + MonthsCounted(request.monthIndex + 1) + ")";
            }
            const std::string notes = TallyNotes(outcome.tally, request.statementYear);
            if (!notes.empty()) caption += "; " + notes;
            if (request.defaultEntity) {
                caption += i18n::Tr("; nazwa i NIP domyślne: firma nie ma pliku Podmiot1.TXT");
            }
            return caption;
        }
        case StatementOutcome::Ending::Renamed:
            return i18n::Tr(
                "To nazwa pliku wzorcowego; proponowana nazwa zestawienia: {1}; "
                "naciśnij Go",
                outcome.statementName);
        case StatementOutcome::Ending::TitleElsewhere:
            return i18n::Tr("Tytuł \"za rok\" arkusza {1} nie stoi w komórce B4; nic nie zapisano",
                            outcome.statementName);
        case StatementOutcome::Ending::Reported:
            break;
    }
    return {};
}

std::filesystem::path WorkDir() { return std::filesystem::current_path(); }

StatementOutcome RunStatement(ApplicationSource& source, const StatementRequest& request,
                              const std::function<void(const std::string&)>& showStatus) {
    return RunStatement(source, request, showStatus,
                        StatementWriters{WriteRevenueSheet, WriteTaxBookSheet});
}

StatementOutcome RunStatement(ApplicationSource& source, const StatementRequest& request,
                              const std::function<void(const std::string&)>& showStatus,
                              const StatementWriters& writers) {
    const std::string& name = request.statementName;
    // The run's own StatusText: a guarded step failed when it is no longer empty.
    std::string statusText;
    const auto report = [&](const std::string& message) {
        statusText = message;
        showStatus(message);
    };
    const auto reported = [&] { return Ended(StatementOutcome::Ending::Reported, name); };

    // Without a firm or a ledger the ledger's path would name a folder, or the root.
    if (request.firm.empty()) {
        report(i18n::Tr(kNoFirm));
        return reported();
    }
    const std::string templateName = app::TemplateName(name);
    if (UpperAscii(name) == UpperAscii(templateName)) {
        // The firm goes in front of the extension, so the template itself is never overwritten.
        // Proposing a name needs no ledger.
        const size_t at = name.size() - 4;
        return Ended(StatementOutcome::Ending::Renamed,
                     name.substr(0, at) + "-" + request.firm + name.substr(at));
    }
    if (request.ledgerFile.empty()) {
        report(i18n::Tr(kNoLedger));
        return reported();
    }
    // Refused before the office is contacted: nothing is opened, filled or written.
    if (const std::optional<std::string> refusal = StatementFileRefusal(name)) {
        report(*refusal);
        return reported();
    }

    // An office that does not answer ends the run however far it got: starting another
    // office or going on would only wait for it again.
    std::unique_ptr<Application> app;
    try {
        app = source.ObtainRunning();
    } catch (const OfficeNotAnswering&) {
        throw;
    } catch (...) {
    }
    if (!app) {
        try {
            app = source.StartNew();
        } catch (const OfficeNotAnswering&) {
            throw;
        } catch (const std::exception& e) {
            report(WithReason(i18n::Tr(kNoSpreadsheet), e));
        } catch (...) {
            report(i18n::Tr(kNoSpreadsheet));
        }
    }
    if (!statusText.empty()) return reported();

    try {
        app->SetVisible(true);
    } catch (const OfficeNotAnswering&) {
        throw;
    } catch (...) {
        report(i18n::Tr(kEditingCell));
    }
    if (!statusText.empty()) return reported();

    app->SetScreenUpdating(true);
    const std::filesystem::path workDir = WorkDir();

    const std::filesystem::path savedPath = workDir / NativePath(name);
    const std::filesystem::path templatePath = workDir / NativePath(templateName);
    // Asked of the office, not of our own surroundings: a run without a display may drive an
    // office that shows the user's documents.
    const bool unseen = !app->ShowsWindows();
    std::unique_ptr<Workbooks> workbooks = app->GetWorkbooks();
    // An open statement is filled as it stands, with any change not saved yet: those are the
    // user's, or a broken-off run's that this fill writes over.
    std::unique_ptr<Workbook> statement = FindOpenWorkbook(*workbooks, name, savedPath);
    bool opened = false;
    bool fromTemplate = false;
    if (!statement) {
        if (StatementFileExists(name)) {
            statement = workbooks->Open(savedPath);
            opened = true;
        } else {
            fromTemplate = true;
            statement = FindOpenWorkbook(*workbooks, templateName, templatePath);
            if (statement && statement->Modified()) {
                // Where the user sees it, it is the user's work. Nobody can change one in an
                // office out of sight: there it is left over from a run that broke off, and
                // the file is read afresh.
                if (!unseen) {
                    report(TemplateChanged(templateName));
                    return reported();
                }
                statement->Close();
                statement.reset();
            }
        }
    }
    if (!statement) {
        statement = workbooks->Open(templatePath);
        opened = true;
    }
    CloseWhenDone closing{opened ? statement.get() : nullptr, request.closeWhenDone || unseen};
    statement->Activate();

    const bool revenue = name.starts_with("PiR");
    // A statement filled before names its firm: one of another firm (a name proposed alike for
    // two firms) is not filled over. A template holds no firm of its own.
    if (!fromTemplate) {
        const std::optional<StatementOwner> owner = ReadStatementOwner(*app, revenue);
        if (owner && BelongsToAnotherFirm(*owner, request.entityName, request.entityNip)) {
            report(AnotherFirmsStatement(name, *owner));
            return reported();
        }
    }

    const auto monthLimit = static_cast<std::uint16_t>(request.monthIndex + 1);
    StatementTally tally;
    const StatementContext context{request.statementYear, request.entityName, request.entityNip,
                                   request.firmFolder / request.ledgerFile, &tally};
    if (revenue) {
        writers.revenue(*app, context);
    } else {
        switch (writers.taxBook(*app, context, monthLimit)) {
            case TaxBookOutcome::Written:
                // The sheet shows no trace of the months counted; the file keeps them.
                statement->SetFileNote(kCountedMonthsNote, std::to_string(monthLimit));
                break;
            case TaxBookOutcome::TitleElsewhere:
                closing.Succeeded();  // nothing was written: the workbook stays for the user
                return Ended(StatementOutcome::Ending::TitleElsewhere, name);
            case TaxBookOutcome::NoTitle:
                // The search for the title ran past the last used row: saving would put a
                // statement without a header under the statement's name.
                report(i18n::Tr(kNoTitle));
                return reported();
        }
    }

    // The run took its time: what now lies under the name may have changed since the start.
    if (const std::optional<std::string> refusal = StatementFileRefusal(name)) {
        report(*refusal);
        return reported();
    }
    try {
        statement->SaveAs(savedPath);
    } catch (const OfficeNotAnswering&) {
        throw;
    } catch (const std::exception& e) {
        report(WithReason(name + i18n::Tr(kNotSaved), e));
    } catch (...) {
        report(name + i18n::Tr(kNotSaved));
    }
    if (!statusText.empty()) {
        // Where the user sees it, the filled statement stays open to be saved by hand. A filled
        // copy of the template is closed all the same: open under the template's name, it
        // would stand in the template's place and stop every later run.
        if (!unseen && !request.closeWhenDone && !fromTemplate) closing.Succeeded();
        return reported();
    }
    StatementOutcome saved = Ended(StatementOutcome::Ending::Saved, name);
    saved.savedPath = savedPath;
    saved.tally = tally;
    if (request.exportPdf) ExportStatementPdf(*statement, request, workDir, saved);
    closing.Succeeded();
    return saved;
}

}  // namespace txrv::sheet
