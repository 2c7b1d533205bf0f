// txrv-cli watch: every firm's statements filled again once its ledger changed and went quiet.
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/fill_schedule.h"
#include "app/firm_list.h"
#include "cli/batch_progress.h"
#include "cli/commands.h"
#include "cli/firm_fill.h"
#include "cli/output_text.h"
#include "i18n/tr.h"
#include "platform/folder_watch.h"
#include "platform/letter_case.h"
#include "sheet/libreoffice/libreoffice_source.h"

namespace txrv::cli {
namespace {

// How long a ledger stays unchanged before it is read: the bookkeeping program writes in
// bursts, and a ledger read between two of them would be half a ledger.
constexpr std::chrono::seconds kQuiet{3};
// The longest a wait lasts, so that an end asked for is never missed for long.
constexpr std::chrono::milliseconds kLongestWait{500};

std::atomic<bool> gStop{false};

void AskToStop(int) { gStop = true; }

// Ctrl-C and a plain kill end the watch between two fills; a wait breaks off at once.
void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = AskToStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: the wait ends with the signal
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool IsLedgerName(const std::string& name) {
    return name.empty() ||  // any file: the system lost track
           (name.size() >= 4 && SameIgnoringCase(name.substr(name.size() - 4), ".DFX"));
}

void Watch(const BatchChoice& choice) {
    const auto firms = app::ListFirms();
    if (!firms || firms->empty()) {
        throw std::runtime_error(
            i18n::TrUtf8("W katalogu roboczym nie ma folderu firmy z plikiem księgi (*.DFX)"));
    }
    const std::unique_ptr<FolderWatch> watch = MakeFolderWatch();
    std::map<std::filesystem::path, app::FirmItem> byFolder;
    for (const app::FirmItem& firm : *firms) {
        watch->Add(firm.folder);
        byFolder.emplace(firm.folder, firm);
    }
    CatchStopSignals();
    const auto source = sheet::MakeLibreOfficeSource();
    // One line a statement, whatever the output: a watch runs for hours.
    BatchProgress progress(std::cout, false, 0);
    app::FillSchedule schedule(kQuiet);
    std::cout << i18n::TrUtf8("Obserwuję foldery firm: {1}; Ctrl-C kończy", firms->size())
              << std::endl;

    while (!gStop) {
        auto wait = kLongestWait;
        if (const auto due = schedule.NextDue()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                *due - app::FillSchedule::Clock::now());
            wait = std::clamp(left, std::chrono::milliseconds(0), kLongestWait);
        }
        for (const FolderChange& change : watch->Wait(wait)) {
            if (IsLedgerName(change.name)) {
                schedule.Changed(change.folder, app::FillSchedule::Clock::now());
            }
        }
        // One fill at a time; a ledger written meanwhile is seen at the next wait, and its
        // firm filled again once it is quiet.
        while (!gStop) {
            const auto firm = schedule.TakeDue(app::FillSchedule::Clock::now());
            if (!firm) break;
            TakenNames taken;
            FillFirmOfBatch(*source, byFolder.at(*firm), choice, progress, taken);
        }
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
    watch->add_option("--kind", *kind, i18n::TrUtf8("the statement kinds to fill"))
        ->check(CLI::IsMember({"kpir", "pir", "both"}));
    watch
        ->add_option("--month", choice->month,
                     i18n::TrUtf8("the last month counted in the tax book, 0 to 12"))
        ->check(CLI::Range(0, 12));
    watch->add_flag(
        "--pdf", choice->pdf,
        i18n::TrUtf8("also export each saved statement as a PDF beside it (same name, .pdf)"));
    watch->callback([=] {
        choice->kinds = KindsOf(*kind);
        Watch(*choice);
    });
}

}  // namespace txrv::cli
