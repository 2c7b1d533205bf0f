// txrv-cli fill: one firm's statement filled and saved, as Go does it in the window.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/batch_progress.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/firm_argument.h"
#include "cli/firm_fill.h"
#include "cli/kind_option.h"
#include "cli/month_option.h"
#include "cli/office_pool.h"
#include "cli/output_text.h"
#include "cli/parser_words.h"
#include "firms/combo_items.h"
#include "firms/firm_description.h"
#include "firms/firm_list.h"
#include "firms/kept_books.h"
#include "firms/ledger_list.h"
#include "firms/nip.h"
#include "firms/statement_names.h"
#include "i18n/tr.h"
#include "office/system_source.h"
#include "platform/native_path.h"
#include "platform/terminal.h"
#include "statements/statement_run.h"
#include "text/letter_case.h"
#include "text/windows1250.h"

namespace txrv::cli {
namespace {

// One statement to fill. Texts are Windows-1250; an absent choice takes what the
// window shows after the firm is picked (for the revenue register: the proposed
// revenue-register name).
struct FillRequest {
    std::filesystem::path firmFolder;  // as the disk spells it
    StatementKind kind = StatementKind::TaxBook;
    std::optional<std::filesystem::path> ledgerFile;  // in the firm folder, as the disk spells it
    std::optional<std::string> statementName;
    int month = 12;  // the month limit, 1 to 12; 0 as Go with no month chosen
    // Close what the run opened once saved: a batch would leave a window per statement.
    bool closeWhenDone = false;
    bool pdf = false;  // also export each saved statement as a PDF beside it
};

// How filling one firm's statement ended. Texts are Windows-1250.
struct FillOutcome {
    bool saved = false;
    std::filesystem::path savedPath;  // when saved
    std::string message;              // why nothing was saved, otherwise
    bool officeGone = false;          // the office does not answer: no use going on
    // The firm's NIP when its entity file holds one that fails the check.
    std::optional<std::string> suspiciousNip;
    std::string notes;  // when saved: what the ledger gave besides the figures (TallyNotes)
    std::filesystem::path pdfPath;  // when saved with a PDF
    std::string pdfFailure;         // when saved, why its PDF was not written
};

FillOutcome Failed(std::string message) {
    FillOutcome outcome;
    outcome.message = std::move(message);
    return outcome;
}

// Why a statement is not filled, found before the office is asked (Windows-1250); FillFirm
// makes it the outcome's message as it does every failure.
struct FillRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The ledger the run reads, in the firm folder: the one the request names, else the
// preselected one.
std::filesystem::path LedgerToFill(const FillRequest& request, const firms::FirmDescription& firm) {
    if (request.ledgerFile) {
        return ResolveCase(firm.folder / *request.ledgerFile).lexically_relative(firm.folder);
    }
    if (const std::optional<firms::LedgerFile> preselected =
            firms::PreselectedFile(*firm.ledgers)) {
        return preselected->native;
    }
    throw FillRefused(i18n::Tr(
        "W folderze firmy {1} są tylko puste pliki księgi; wskaż plik opcją --ledger", firm.firm));
}

// The statement the run fills: the one the request names, else the proposed one of its kind.
std::string StatementToFill(const FillRequest& request, const firms::FirmDescription& firm) {
    if (request.statementName) return *request.statementName;
    if (!firm.names) {
        // Without an entity file the window's statement box shows the folder name, and
        // saving under it always fails on the folder: better to ask for a name at once.
        throw FillRefused(firms::NoEntityFileMessage(firm.firm, firm.statementYear) +
                          i18n::Tr(" (option --statement)"));
    }
    // A template missing is the run's to tell: only the kind filled needs its own.
    if (request.kind == StatementKind::Revenue) return firm.names->revenue;
    return firm.names->taxBook;
}

// What the run is asked for: the window's choices unless the request names its own.
statements::StatementRequest RunRequest(const FillRequest& request,
                                        const firms::FirmDescription& firm) {
    if (!firm.ledgers) {
        throw FillRefused(i18n::Tr("W folderze firmy {1} nie ma pliku księgi (*.DFX)", firm.firm));
    }
    statements::StatementRequest run;
    run.firm = firm.firm;
    run.firmFolder = firm.folder;
    run.ledgerFile = LedgerToFill(request, firm);
    run.statementName = StatementToFill(request, firm);
    run.monthIndex = request.month - 1;
    run.statementYear = firm.statementYear;
    run.entityName = firm.entity.name;
    run.entityNip = firm.entity.nip;
    run.closeWhenDone = request.closeWhenDone;
    run.exportPdf = request.pdf;
    return run;
}

// A name is taken by the firm that saved under it: one refused as another firm's statement
// leaves the name to its owner, who may come later in the batch.
void RefuseTakenName(const statements::StatementRequest& run, const TakenNames& taken) {
    if (const auto first = taken.find(run.statementName); first != taken.end()) {
        throw FillRefused(
            i18n::Tr("Zestawienie {1} ma już firma {2} (ta sama nazwa pliku); nic nie zapisano",
                     run.statementName, first->second));
    }
}

// How the run ended, as the fill tells it; `status` is the last message the run showed.
FillOutcome OutcomeOf(const statements::StatementRequest& run,
                      const statements::StatementOutcome& outcome, const std::string& status) {
    switch (outcome.ending) {
        case statements::StatementOutcome::Ending::Saved: {
            FillOutcome saved;
            saved.saved = true;
            saved.savedPath = outcome.savedPath;
            saved.notes = statements::TallyNotes(outcome.tally, run.statementYear);
            saved.pdfPath = outcome.pdfPath;
            saved.pdfFailure = outcome.pdfFailure;
            return saved;
        }
        case statements::StatementOutcome::Ending::Renamed:
            return Failed(
                i18n::Tr("{1} to nazwa pliku wzorcowego; nic nie zapisano. Proponowana "
                         "nazwa zestawienia: {2}",
                         run.statementName, outcome.statementName));
        case statements::StatementOutcome::Ending::Reported:
            return Failed(status);
        case statements::StatementOutcome::Ending::TitleElsewhere:
            return Failed(statements::EndingCaption(run, outcome));
        case statements::StatementOutcome::Ending::AnotherFirms:
            return Failed(status +
                          i18n::Tr(". Proponowana nazwa zestawienia: {1}", outcome.statementName));
    }
    return Failed(status);
}

// The statement run of Go for the firm as picking it describes it, with the window's
// choices unless the request names its own. Throws FillRefused before the run, and what
// the run throws.
FillOutcome FillDescribedFirm(office::ApplicationSource& source, const FillRequest& request,
                              const firms::FirmDescription& firm, TakenNames* taken) {
    statements::StatementRequest run = RunRequest(request, firm);
    // In a batch no firm is left without its statement: a proposed name that another firm
    // holds gives way to the name with the folder added, and the other firm keeps it.
    const bool mayGiveWay = taken && !request.statementName;
    if (mayGiveWay && taken->contains(run.statementName)) {
        run.statementName = firms::WithFirmFolder(run.statementName, run.firm);
    }
    if (taken) RefuseTakenName(run, *taken);
    std::string status;
    const auto show = [&](const std::string& message) { status = message; };
    statements::StatementOutcome outcome = statements::RunStatement(source, run, show);
    if (mayGiveWay && outcome.ending == statements::StatementOutcome::Ending::AnotherFirms) {
        run.statementName = outcome.statementName;
        RefuseTakenName(run, *taken);
        outcome = statements::RunStatement(source, run, show);
    }
    if (outcome.ending == statements::StatementOutcome::Ending::Saved && taken) {
        taken->emplace(run.statementName, run.firm);
    }
    return OutcomeOf(run, outcome, status);
}

// The statement run of Go for one firm, with the window's choices after picking it
// unless the request names its own. Every failure becomes the outcome's message, so
// a caller that fills many firms goes on with the next. With `taken`, a statement name
// that another firm of the batch took already is refused: both would be saved into one file.
FillOutcome FillFirm(office::ApplicationSource& source, const FillRequest& request,
                     TakenNames* taken = nullptr) {
    FillOutcome outcome;
    std::optional<std::string> suspiciousNip;
    try {
        // An empty name would make the firm's folder the working directory's root.
        if (request.firmFolder.empty()) {
            return Failed(i18n::Tr(kNoFirmChosen));
        }
        const firms::FirmDescription firm = firms::DescribeFirm(request.firmFolder);
        // A warning only: the statement carries the NIP as the entity file writes it.
        if (firm.entityFileRead && !firms::IsValidNip(firm.entity.nip)) {
            suspiciousNip = firm.entity.nip;
        }
        outcome = FillDescribedFirm(source, request, firm, taken);
    } catch (const office::OfficeNotAnswering& e) {
        outcome = Failed(e.what());
        outcome.officeGone = true;
    } catch (const std::exception& e) {
        outcome = Failed(e.what());
    }
    outcome.suspiciousNip = suspiciousNip;
    return outcome;
}

// What a batch line says of a statement: the files written, or why not.
std::string SavedText(const FillOutcome& outcome) {
    if (!outcome.saved) return TerminalText(outcome.message);
    std::string text = TerminalUtf8(PathUtf8(outcome.savedPath));
    if (!outcome.pdfPath.empty()) text += ", " + TerminalUtf8(PathUtf8(outcome.pdfPath));
    if (!outcome.pdfFailure.empty()) {
        text += i18n::TrUtf8(" zapisany, ale {1}", TerminalText(outcome.pdfFailure));
    }
    return text;
}

// The names a firm of the batch may save its statements under: the
// proposed ones of the kinds and each with the firm's folder added. None when the firm cannot
// propose one (it fails on its own). Names are Windows-1250.
std::vector<std::string> NamesOfFirm(const firms::FirmItem& item, const BatchChoice& choice) {
    std::vector<std::string> names;
    try {
        const firms::FirmDescription firm = firms::DescribeFirm(item.folder);
        for (StatementKind kind : choice.kinds) {
            FillRequest request;
            request.kind = kind;
            const std::string name = StatementToFill(request, firm);
            names.push_back(name);
            names.push_back(firms::WithFirmFolder(name, firm.firm));
        }
    } catch (const std::exception&) {
    }
    return names;
}

// Firms that may claim one statement name go to one office, one after another in their
// order, so that the first of them gets it as when one office fills them all; the others are
// chains of their own.
std::vector<std::vector<std::size_t>> NameChains(const std::vector<firms::FirmItem>& firms,
                                                 const BatchChoice& choice) {
    std::vector<std::size_t> chainOf(firms.size());
    std::vector<std::vector<std::size_t>> chains;
    std::map<std::string, std::size_t, IgnoringCase> chainOfName;
    for (std::size_t firm = 0; firm < firms.size(); ++firm) {
        std::vector<std::size_t> meets;  // the chains of earlier firms it shares a name with
        const std::vector<std::string> names = NamesOfFirm(firms[firm], choice);
        for (const std::string& name : names) {
            if (const auto found = chainOfName.find(name); found != chainOfName.end()) {
                meets.push_back(chainOf[found->second]);
            }
        }
        std::size_t chain = chains.size();
        if (!meets.empty()) chain = *std::min_element(meets.begin(), meets.end());
        if (chain == chains.size()) chains.emplace_back();
        // Chains met through this firm become one, in the firms' order.
        for (std::size_t other : meets) {
            if (other == chain || chains[other].empty()) continue;
            for (std::size_t moved : chains[other]) chainOf[moved] = chain;
            chains[chain].insert(chains[chain].end(), chains[other].begin(), chains[other].end());
            chains[other].clear();
        }
        chains[chain].push_back(firm);
        std::sort(chains[chain].begin(), chains[chain].end());
        chainOf[firm] = chain;
        for (const std::string& name : names) chainOfName.emplace(name, firm);
    }
    std::erase_if(chains, [](const std::vector<std::size_t>& chain) { return chain.empty(); });
    return chains;
}

// Fills the chosen kinds of statement of every firm of the working directory, the firms dealt
// out to `offices` offices, with their progress in the firms' order and a summary (see
// BatchProgress). Returns whether every one was saved.
bool FillAllFirms(const BatchChoice& choice, int officesOption) {
    const std::vector<firms::FirmItem> firms = WorkingDirectoryFirms();
    const int offices = OfficesToUse(officesOption, firms.size());
    // One source per office, so one connection to each for the whole batch.
    std::vector<std::unique_ptr<office::ApplicationSource>> sources(offices);
    BatchProgress progress(std::cout, IsTerminal(Stream::kOutput),
                           static_cast<int>(firms.size() * choice.kinds.size()));
    const std::vector<std::vector<std::size_t>> chains = NameChains(firms, choice);
    std::vector<TakenNames> taken(chains.size());
    std::vector<TakenNames*> takenBy(firms.size());
    for (std::size_t chain = 0; chain < chains.size(); ++chain) {
        for (std::size_t firm : chains[chain]) takenBy[firm] = &taken[chain];
    }
    std::vector<KeptLines> lines(firms.size());
    std::vector<FirmFillEnd> ends(firms.size());
    std::string suspicious;
    CatchStopRequests();
    const auto fill = [&](std::size_t firm, int office) {
        if (!sources[office]) sources[office] = office::MakeSystemSource();
        ends[firm] = FillFirmOfBatch(*sources[office], firms[firm], choice, lines[firm],
                                     *takenBy[firm]);
        // An office that did not answer, or grew, is ended: the next firm gets a new one. One
        // office alone stops the batch instead (below), as every further firm would wait.
        if (offices > 1 || !ends[firm].officeGone) {
            try {
                sources[office]->EndIfUnfit(kOfficeMemoryLimit);
            } catch (const std::exception&) {
                // Still in use by another program: looked at again after the next firm.
            }
        }
    };
    const auto tell = [&](std::size_t firm) {
        lines[firm].TellTo(progress);
        if (ends[firm].officeGone && offices == 1) {
            // Every further firm would wait for it as long again.
            throw std::runtime_error(i18n::TrUtf8("stopped after {1} statements: {2}",
                                                  progress.Saved() + progress.Failed(),
                                                  Windows1250ToUtf8(ends[firm].officeSaid)));
        }
        if (ends[firm].suspiciousNip) {
            suspicious += (suspicious.empty() ? "" : ", ") +
                          TerminalText(firms::ComboText(firms[firm].item)) + " (" +
                          TerminalText(*ends[firm].suspiciousNip) + ")";
        }
    };
    DealOut(offices, firms.size(), chains, fill, tell);
    progress.Summary(static_cast<int>(firms.size()));
    if (!suspicious.empty()) {
        std::cout << i18n::TrUtf8("Podejrzany NIP (sprawdź w Podmiot1.TXT): {1}", suspicious)
                  << std::endl;
    }
    if (StopRequested()) {
        throw StatementsNotDone(
            i18n::TrUtf8("stopped on request: the statements begun were finished, no other "
                         "was begun"));
    }
    return progress.Failed() == 0;
}

// Fills the one statement asked for and prints the files saved; throws StatementsNotDone
// with the reason when it was not saved, or saved without its PDF.
void FillOneFirm(const FillRequest& request) {
    const auto source = office::MakeSystemSource();
    const FillOutcome outcome = FillFirm(*source, request);
    if (!outcome.saved) throw StatementsNotDone(Windows1250ToUtf8(outcome.message));
    std::cout << TerminalUtf8(PathUtf8(outcome.savedPath)) << '\n';
    if (!outcome.pdfPath.empty()) std::cout << TerminalUtf8(PathUtf8(outcome.pdfPath)) << '\n';
    // Stdout stays the paths alone, for scripts.
    if (!outcome.notes.empty()) std::cerr << TerminalText(outcome.notes) << '\n';
    if (!outcome.pdfFailure.empty()) {
        throw StatementsNotDone(Windows1250ToUtf8(outcome.pdfFailure));
    }
}

}  // namespace

FirmFillEnd FillFirmOfBatch(office::ApplicationSource& source, const firms::FirmItem& firm,
                            const BatchChoice& choice, BatchLines& progress, TakenNames& taken) {
    const std::string shown = TerminalText(firms::ComboText(firm.item));
    FirmFillEnd end;
    const firms::KeptBooks books = choice.keptOnly
                                       ? firms::ChooseKeptBooks(firm.folder, choice.kinds)
                                       : firms::KeptBooks{choice.kinds, {}, 0};
    for (StatementKind kind : choice.kinds) {
        // Stopped (Ctrl-C under watch): no statement is begun after the one that was stopped.
        if (StopRequested()) break;
        const char* label = KindLabel(kind);
        if (books.Skips(kind)) {
            progress.Skipped(shown, label,
                             i18n::TrUtf8("księga nie ma w roku {1} żadnej kwoty tego "
                                          "zestawienia; --kind {2} wypełni je mimo to",
                                          books.statementYear, std::string(KindName(kind))));
            continue;
        }
        FillRequest request;
        request.firmFolder = firm.folder;
        request.kind = kind;
        request.month = choice.month;
        request.closeWhenDone = true;
        request.pdf = choice.pdf;
        progress.Starting(shown, label);
        const FillOutcome outcome = FillFirm(source, request, &taken);
        if (outcome.suspiciousNip) end.suspiciousNip = outcome.suspiciousNip;
        progress.Finished(shown, label, outcome.saved && outcome.pdfFailure.empty(),
                          SavedText(outcome), TerminalText(outcome.notes));
        if (outcome.officeGone) {
            end.officeGone = true;
            end.officeSaid = outcome.message;
            return end;
        }
    }
    return end;
}

void AddFillCommand(CLI::App& app) {
    auto request = std::make_shared<FillRequest>();
    auto firm = std::make_shared<std::string>();
    auto ledger = std::make_shared<std::string>();
    auto statement = std::make_shared<std::string>();
    auto kind = std::make_shared<std::string>("kpir");
    auto all = std::make_shared<bool>(false);
    auto offices = std::make_shared<int>(0);

    CLI::App* fill = app.add_subcommand(
        "fill",
        i18n::TrUtf8("Fill a firm's statement in the current directory and save it, as Go does"));
    CLI::Option* firmOption = fill->add_option(
        "--firm", *firm, i18n::TrUtf8("the firm folder's name, as txrv-cli firms lists it"));
    CLI::Option* allOption = fill->add_flag(
        "--all", *all, i18n::TrUtf8("fill the statements of every firm of the working directory"));
    firmOption->excludes(allOption);
    CLI::Option* ledgerOption = fill->add_option(
        "--ledger", *ledger,
        i18n::TrUtf8("the ledger file in the firm's folder (default: the largest one)"));
    CLI::Option* statementOption = fill->add_option(
        "--statement", *statement,
        i18n::TrUtf8("the statement workbook's name; one beginning with PiR is the revenue "
                     "register (default: the proposed name of the kind)"));
    CLI::Option* kindOption = AddKindOption(
        *fill, *kind, KindNames::kOneOrBoth,
        i18n::TrUtf8("the statement kind when no name is given (default: kpir; with --all, the "
                     "books each firm keeps, a kind all zero in the year skipped)"));
    fill->add_flag(
        "--pdf", request->pdf,
        i18n::TrUtf8("also export each saved statement as a PDF beside it (same name, .pdf)"));
    MonthFrom(0, fill->add_option(
                     "--month", request->month,
                     i18n::TrUtf8("the last month counted in the tax book, 0 to 12 (0: none, "
                                  "as Go with no month chosen)")));
    AddOfficesOption(*fill, *offices);
    allOption->excludes(ledgerOption)->excludes(statementOption);
    kindOption->excludes(statementOption);

    fill->callback([=] {
        if (*all) {
            const BatchKinds kinds = KindsOfBatch(*kindOption, *kind);
            if (!FillAllFirms({kinds.kinds, kinds.keptOnly, request->month, request->pdf},
                              *offices)) {
                throw StatementsNotDone(i18n::TrUtf8("not every statement was saved"));
            }
            return;
        }
        if (!fill->count("--firm")) throw FirmOrAllMissing();
        if (*kind == kBothKinds) {
            throw std::runtime_error(
                i18n::TrUtf8("--kind both goes with --all; fill one kind at a time"));
        }
        // The firm and ledger on the command line are names on disk; the statement's name
        // is a text of the program's (Windows-1250), as typed into the window.
        request->firmFolder = FirmFolderArgument(*firm).folder;
        request->kind = KindOf(*kind);
        if (fill->count("--ledger")) request->ledgerFile = *ledger;
        if (fill->count("--statement")) request->statementName = Utf8ToWindows1250(*statement);
        FillOneFirm(*request);
    });
}

}  // namespace txrv::cli
