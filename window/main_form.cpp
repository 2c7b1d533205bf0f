/*
 * Drives the window through FormView alone, with no toolkit type in sight. View events enter at
 * the public methods, which run the private handlers through Guarded. Creation settles the working
 * directory, lists the firms and, with a remembered firm, goes straight on to Ch, which fills the
 * ledger and statement combos and the year and entity in state_. GC gathers the combos and state_
 * into a StatementRequest, runs it and reports in the caption. Item lists and the paths in
 * natives_ share positions, so both change together through SetItems and Clear.
 */
#include "window/main_form.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "firms/combo_items.h"
#include "firms/entity_file.h"
#include "firms/firm_list.h"
#include "firms/ledger_list.h"
#include "firms/settings_file.h"
#include "firms/statement_names.h"
#include "platform/current_directory.h"
#include "platform/native_path.h"
#include "statements/statement_run.h"
#include "window/form_layout.h"
#include "window/guarded_handler.h"
#include "window/month_limit.h"
#include "window/status_text.h"

namespace txrv::window {

// Only stores its arguments: the window passes itself in before its controls exist, so the view
// must not be called until Created. The view and the source are kept by reference and must outlive
// the form.
MainForm::MainForm(FormView& view, office::ApplicationSource& source,
                   std::optional<FolderChoice> choice)
    : view_(view), source_(source), choice_(std::move(choice)) {}

MainForm::~MainForm() = default;

void MainForm::Created() {
    // The office starts while the firms are listed and the user picks: the first Go finds it
    // ready.
    source_.StartEarly();
    view_.SetCaption(kDesignedCaption);
    SetItems(Combo::Firm, {"Weldan-20"});
    view_.SetText(Combo::Firm, " WELDAN20");
    view_.SetText(Combo::Ledger, " INNY2010.DFX");
    view_.SetText(Combo::Statement, "Zest");
    SetItems(Combo::MonthLimit, MonthItems());
    view_.SetText(Combo::MonthLimit, "");
    Guarded(&MainForm::FC);
}

void MainForm::FirmPicked() { Guarded(&MainForm::Ch); }

void MainForm::GoPressed() {
    // A Go that waits disables the inputs, and the toolkit moves the focus on to The End: it
    // comes back, so that Enter goes on meaning Go.
    const std::optional<Control> focused = view_.FocusedControl();
    Guarded(&MainForm::GC);
    // The End may have been pressed during the run; a closed window gets no focus.
    if (!view_.IsOpen()) return;
    view_.FocusControl(focused && *focused != Control::TheEnd ? *focused : Control::Go);
}

void MainForm::TheEndPressed() { Guarded(&MainForm::EC); }

bool MainForm::CloseAsked() {
    // CQ runs first, so a second close tries the settings file again and passes even when that
    // fails. Ch and GC reset the flag, so a failure after either abandons a close once more.
    if (CQ() || closeAbandoned_) return true;
    closeAbandoned_ = true;
    return false;
}

void MainForm::FC() {
    state_.versionText = FormatVersion(ExeFileVersion());
    // May change the process's working directory, so it runs before ListFirms and ReadSettings,
    // which are given no folder.
    SettleWorkingDirectory();
    Clear(Combo::Firm);
    const std::optional<std::vector<firms::FirmItem>> firms = firms::ListFirms();
    if (!firms) return;
    std::vector<std::string> items;
    std::vector<std::filesystem::path> folders;
    for (const firms::FirmItem& firm : *firms) {
        items.push_back(firm.item);
        folders.push_back(firm.folder);
    }
    SetItems(Combo::Firm, items, folders);
    view_.MakeFixedList(Combo::MonthLimit);
    view_.MakeFixedList(Combo::Firm);
    view_.SetVisibleItems(Combo::Firm, kFilledVisibleItems);
    view_.SetSelection(Combo::Firm, -1);

    const std::optional<std::string> remembered = firms::ReadSettings();
    if (!remembered) return;
    view_.SetClientSize(kRememberedFirmWidth, kRememberedFirmHeight + kMessageLineGrowth);
    view_.SetSelection(Combo::Firm, firms::FindItem(items, *remembered));
    // Selecting from code raises no pick event in the Qt window, which listens to activated, so
    // the remembered firm is handled here. Ch is called bare: Created's guard already covers it.
    Ch();
}

void MainForm::EC() { view_.Close(); }

void MainForm::GC() {
    closeAbandoned_ = false;
    // Every Go ends with its own words: an earlier Go's are gone at once.
    ShowStatus("");
    statements::StatementRequest request;
    request.firm = firms::ComboText(view_.Text(Combo::Firm));
    request.firmFolder = NativeOf(Combo::Firm);
    request.ledgerFile = NativeOf(Combo::Ledger);
    request.statementName = view_.Text(Combo::Statement);
    request.monthIndex = view_.Selection(Combo::MonthLimit);
    request.statementYear = state_.statementYear;
    request.entityName = state_.entityName;
    request.entityNip = state_.entityNip;
    request.defaultEntity = state_.defaultEntity;
    try {
        // Lives only for the try block: unwinding destroys it before a catch clause below shows
        // its own status.
        const std::unique_ptr<ReadObserver> progress = view_.WatchLedgerRead(state_.versionText);
        const statements::StatementOutcome outcome = statements::RunStatement(
            source_, request, [this](const std::string& message) { ShowStatus(message); });
        using Ending = statements::StatementOutcome::Ending;
        // The name proposed instead goes into the box, for the next Go.
        if (outcome.ending == Ending::Renamed || outcome.ending == Ending::AnotherFirms) {
            view_.SetText(Combo::Statement, outcome.statementName);
        }
        // A run that reported keeps its own words in the caption.
        if (const std::string caption = statements::EndingCaption(request, outcome);
            !caption.empty()) {
            ShowStatus(caption);
        }
    } catch (const ReadCancelled& stopped) {
        ShowStatus(stopped.what());  // asked for: a caption, not an error box
    } catch (const office::OfficeNotAnswering&) {
        if (!view_.IsOpen()) return;  // closed with The End while waiting for the office
        throw;
    }
}

// Writes the wait text past ShowStatus, so state_.statusText keeps the last real message. With the
// status "A", a wait for "B" shows "B", and the later call with "" shows "A" again and enables the
// inputs.
bool MainForm::ShowOfficeWait(const std::string& waitingFor) {
    // Only The End answers meanwhile: another Go or firm would start a run inside this one.
    view_.SetInputsEnabled(waitingFor.empty());
    const std::string& shown = waitingFor.empty() ? state_.statusText : waitingFor;
    view_.SetCaption(StatusCaption(state_.versionText, shown));
    view_.SetMessage(shown);
    return view_.AnswerMeanwhile();
}

void MainForm::ShowStatus(const std::string& message) {
    view_.SetCaption(StatusCaption(state_.versionText, message));
    view_.SetMessage(message);
    state_.statusText = message;
}

void MainForm::SettleWorkingDirectory() {
    bool said = false;
    // Each pass looks at the current directory afresh, so a folder just chosen is judged like the
    // first. The loop ends at a working directory, without a choice to offer, or when the user
    // takes none.
    for (;;) {
        const std::filesystem::path here = std::filesystem::current_path();
        const firms::FolderKind kind = firms::KindOfFolder(here);
        if (kind == firms::FolderKind::WorkingDirectory) break;
        ShowStatus(NoFirmsMessage(kind, here));
        said = true;
        if (!choice_) return;
        const std::optional<std::filesystem::path> other =
            OfferAnotherFolder(kind, here, choice_->ask);
        if (!other) return;
        // Entered first: when that throws, the folder is not adopted.
        EnterWorkingDirectory(*other);
        AdoptFolder(*other, *choice_,
                    [this](std::string_view message) { view_.ShowErrorBox(message); });
    }
    // Settled in a working directory: what was said of the earlier folder is over.
    if (!said) return;
    ShowStatus("");
    // ShowStatus writes a version caption, so the designed one has to follow it.
    view_.SetCaption(kDesignedCaption);
}

void MainForm::Ch() {
    closeAbandoned_ = false;
    Clear(Combo::Ledger);
    const std::string firm = firms::ComboText(view_.Text(Combo::Firm));
    const std::filesystem::path folder = NativeOf(Combo::Firm);
    const std::optional<firms::LedgerList> ledgers = firms::ListLedgers(folder);
    if (!ledgers) return;
    std::vector<std::filesystem::path> natives;
    for (const firms::LedgerFile& file : ledgers->files) natives.push_back(file.native);
    SetItems(Combo::Ledger, ledgers->items, natives);
    view_.MakeFixedList(Combo::Ledger);
    view_.SetVisibleItems(Combo::Ledger, kFilledVisibleItems);
    view_.SetSelection(Combo::Ledger,
                       ledgers->selected ? static_cast<int>(*ledgers->selected) : -1);
    state_.statementYear = firms::DeriveStatementYear(firm);

    view_.SetText(Combo::Statement, firm);
    // Defaults go in first and stand when the folder has no entity file; defaultEntity then tells
    // the next Go so.
    state_.entityName = firms::kDefaultEntityName;
    state_.entityNip = firms::kDefaultEntityNip;
    const std::optional<firms::EntityDetails> entity = firms::ReadEntityFile(folder);
    state_.defaultEntity = !entity;
    if (!entity) return;
    state_.entityName = entity->name;
    state_.entityNip = entity->nip;
    ShowStatus(state_.entityName);

    const firms::StatementChoices choices = firms::ListStatements(
        firms::ProposeStatementNames(state_.statementYear, state_.entityName));
    Clear(Combo::Statement);
    view_.SetText(Combo::Statement, choices.text);
    if (!choices.templateFound) return;
    SetItems(Combo::Statement, choices.items);
    view_.SetVisibleItems(Combo::Statement, kFilledVisibleItems);
    // The letter case of a statement name decides its kind: the item spelled exactly so.
    const auto exact = std::find(choices.items.begin(), choices.items.end(), choices.text);
    view_.SetSelection(Combo::Statement, exact == choices.items.end()
                                             ? -1
                                             : static_cast<int>(exact - choices.items.begin()));
    // In the Qt window, refilling the items and selecting -1 both blank the text field, so the
    // proposed name is written again after them.
    view_.SetText(Combo::Statement, choices.text);
    // Reached only with an entity file and a template found; otherwise the month selection stays
    // as it was.
    view_.SetSelection(Combo::MonthLimit, kDecemberIndex);
}

bool MainForm::CQ() {
    bool canClose = true;
    RunGuarded(
        [&] {
            // False while the write is under way: an exception skips the last assignment,
            // RunGuarded shows it, and false is returned.
            canClose = false;
            firms::WriteSettings(view_.Text(Combo::Firm));
            canClose = true;
        },
        [this](std::string_view message) { view_.ShowErrorBox(message); });
    return canClose;
}

void MainForm::SetItems(Combo combo, const std::vector<std::string>& items,
                        const std::vector<std::filesystem::path>& natives) {
    view_.SetItems(combo, items);
    natives_[static_cast<int>(combo)] = natives;
}

void MainForm::Clear(Combo combo) {
    view_.Clear(combo);
    natives_[static_cast<int>(combo)].clear();
}

// Typing in an editable combo can leave its index on the old item, so the index counts only while
// the item's text still equals the field. With three paths, index 1 and matching text give
// natives[1]; edited text, index -1 or a combo filled without paths go through NativeSpelling.
std::filesystem::path MainForm::NativeOf(Combo combo) const {
    const std::vector<std::filesystem::path>& natives = natives_[static_cast<int>(combo)];
    const int index = view_.Selection(combo);
    const std::string text = view_.Text(combo);
    if (index >= 0 && static_cast<std::size_t>(index) < natives.size() &&
        view_.ItemText(combo, index) == text) {
        return natives[static_cast<std::size_t>(index)];
    }
    return NativeSpelling(firms::ComboText(text));
}

void MainForm::Guarded(void (MainForm::*handler)()) {
    RunGuarded([&] { (this->*handler)(); },
               [this](std::string_view message) { view_.ShowErrorBox(message); });
}

}  // namespace txrv::window
