// txrv-cli watch: every firm's statements filled again once its ledger changed and went quiet.
#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/batch_progress.h"
#include "cli/commands.h"
#include "cli/fill_schedule.h"
#include "cli/firm_argument.h"
#include "cli/firm_fill.h"
#include "cli/kind_option.h"
#include "cli/month_option.h"
#include "cli/office_pool.h"
#include "cli/output_text.h"
#include "cli/watched_folders.h"
#include "firms/firm_list.h"
#include "i18n/tr.h"
#include "office/system_source.h"
#include "platform/folder_watch.h"
#include "platform/native_path.h"
#include "platform/terminal.h"
#include "text/letter_case.h"

namespace txrv::cli {
namespace {

// How long a ledger stays unchanged before it is read: the bookkeeping program writes in
// bursts, and a ledger read between two of them would be half a ledger.
constexpr std::chrono::seconds kQuiet{3};
// The longest a wait lasts, so that an end asked for is never missed for long.
constexpr std::chrono::milliseconds kLongestWait{500};

bool IsLedgerName(const std::string& name) {
    return name.empty() ||  // any file: the system lost track
           (name.size() >= 4 && SameIgnoringCase(name.substr(name.size() - 4), ".DFX"));
}

// The working directory, as the folder watch is given it and reports it.
const std::filesystem::path kWorkDir = ".";

std::vector<firms::FirmItem> ListedFirms() {
    return firms::ListFirms().value_or(std::vector<firms::FirmItem>{});
}

// A folder that appeared in the working directory; a change there that is no folder's is
// none of the watch's business (the statements are saved there). The system having lost track,
// every firm folder is looked for again.
std::vector<std::filesystem::path> NewFolders(const FolderChange& change) {
    std::vector<std::filesystem::path> folders;
    if (change.name.empty()) {
        for (const firms::FirmItem& firm : ListedFirms()) folders.push_back(firm.folder);
    } else if (auto folder = FolderMade(change)) {
        folders.push_back(std::move(*folder));
    }
    return folders;
}

void Watch(const BatchChoice& choice, int officesOption) {
    const std::vector<firms::FirmItem> firms = WorkingDirectoryFirms();
    const std::unique_ptr<FolderWatch> watch = MakeFolderWatch();
    WatchedFolders folders(*watch, ListedFirms, std::cout);
    // Firm folders made later are seen in the working directory. Every firm is watched, or
    // the watch ends here.
    folders.Add(kWorkDir);
    for (const firms::FirmItem& firm : firms) folders.Add(firm.folder);
    // Ctrl-C and a plain kill end the watch: a wait breaks off at once, a ledger read at its
    // next block (ReadStop), and nothing is saved from it.
    CatchStopRequests();
    // One source per office, kept for the whole watch.
    std::vector<std::unique_ptr<office::ApplicationSource>> sources;
    // One line a statement, whatever the output: a watch runs for hours.
    BatchProgress progress(std::cout, false, 0);
    FillSchedule schedule(kQuiet);
    std::cout << i18n::TrUtf8("Obserwuję foldery firm: {1}; Ctrl-C kończy", firms.size())
              << std::endl;

    while (!StopRequested()) {
        auto wait = kLongestWait;
        if (const auto due = schedule.NextDue()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                *due - FillSchedule::Clock::now());
            wait = std::clamp(left, std::chrono::milliseconds(0), kLongestWait);
        }
        for (const FolderChange& change : watch->Wait(wait)) {
            const auto now = FillSchedule::Clock::now();
            // A folder's own watch says it went; a linked one's, the working directory's.
            const auto gone = [&](const std::filesystem::path& folder) {
                folders.Forget(folder);
                schedule.Forget(folder);
                std::cout << i18n::TrUtf8("Folderu {1} już nie ma; nie jest obserwowany",
                                          TerminalUtf8(FolderText(folder)))
                          << std::endl;
            };
            if (change.folder == kWorkDir) {
                if (!change.name.empty() && folders.LinkGone(PathFromUtf8(change.name))) {
                    gone(PathFromUtf8(change.name));
                }
                for (const std::filesystem::path& folder : NewFolders(change)) {
                    // Its ledger may have come before the watch did: filled once quiet.
                    if (!folders.Add(folder)) continue;
                    std::cout << i18n::TrUtf8("Obserwuję nowy folder: {1}",
                                              TerminalUtf8(FolderText(folder)))
                              << std::endl;
                    schedule.Changed(folder, now);
                }
            } else if (change.folderGone) {
                gone(change.folder);
            } else if (IsLedgerName(change.name)) {
                folders.LedgerChanged(change.folder);
                schedule.Changed(change.folder, now);
            }
        }
        // The firms due now, dealt out to the offices; a ledger written meanwhile is seen at
        // the next wait, and its firm filled again once it is quiet.
        std::vector<firms::FirmItem> due;
        while (!StopRequested()) {
            const auto folder = schedule.TakeDue(FillSchedule::Clock::now());
            if (!folder) break;
            // A new folder without a ledger yet has none.
            if (std::optional<firms::FirmItem> firm = folders.Firm(*folder)) {
                due.push_back(std::move(*firm));
            }
        }
        const int offices = OfficesToUse(officesOption, due.size());
        if (sources.size() < static_cast<std::size_t>(offices)) sources.resize(offices);
        std::vector<KeptLines> lines(due.size());
        const auto fill = [&](std::size_t firm, int office) {
            if (!sources[office]) sources[office] = office::MakeSystemSource();
            TakenNames taken;  // each firm is filled alone
            FillFirmOfBatch(*sources[office], due[firm], choice, lines[firm], taken);
            try {
                sources[office]->EndIfUnfit(kOfficeMemoryLimit);
            } catch (const std::exception&) {
                // Still in use by another program: looked at again after the next firm.
            }
        };
        const auto tell = [&](std::size_t firm) { lines[firm].TellTo(progress); };
        DealOut(offices, due.size(), SeparateChains(due.size()), fill, tell);
    }
    std::cout << i18n::TrUtf8("Koniec obserwacji") << std::endl;
}

}  // namespace

void AddWatchCommand(CLI::App& app) {
    auto choice = std::make_shared<BatchChoice>();
    auto kind = std::make_shared<std::string>("kpir");
    CLI::App* watch = app.add_subcommand(
        "watch",
        i18n::TrUtf8("Stay running and fill a firm's statements again whenever its ledger changed "
                     "and went quiet"));
    CLI::Option* kindOption =
        AddKindOption(*watch, *kind, KindNames::kOneOrBoth,
                      i18n::TrUtf8("the statement kinds to fill (default: the books each firm "
                                   "keeps, a kind all zero in the year skipped)"));
    MonthFrom(0,
              watch->add_option("--month", choice->month,
                                i18n::TrUtf8("the last month counted in the tax book, 0 to 12")));
    watch->add_flag(
        "--pdf", choice->pdf,
        i18n::TrUtf8("also export each saved statement as a PDF beside it (same name, .pdf)"));
    auto offices = std::make_shared<int>(0);
    AddOfficesOption(*watch, *offices);
    watch->callback([=] {
        const BatchKinds kinds = KindsOfBatch(*kindOption, *kind);
        choice->kinds = kinds.kinds;
        choice->keptOnly = kinds.keptOnly;
        Watch(*choice, *offices);
    });
}

}  // namespace txrv::cli
