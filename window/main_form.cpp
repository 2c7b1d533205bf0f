#include "window/main_form.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "firms/combo_items.h"
#include "firms/entity_file.h"
#include "firms/firm_list.h"
#include "firms/ledger_list.h"
#include "firms/settings_file.h"
#include "firms/statement_names.h"
#include "platform/native_path.h"
#include "statements/statement_run.h"
#include "window/form_state.h"
#include "window/guarded_handler.h"
#include "window/month_limit.h"
#include "window/status_text.h"

namespace txrv::app {

MainForm::MainForm(FormView& view, sheet::ApplicationSource& source)
    : view_(view), source_(source) {
    F = &view_;
}

MainForm::~MainForm() {
    if (F == &view_) F = nullptr;
}

void MainForm::Created() {
    view_.SetCaption(kDesignedCaption);
    SetItems(Combo::Fo, {"Weldan-20"});
    view_.SetText(Combo::Fo, " WELDAN20");
    view_.SetText(Combo::Pl, " INNY2010.DFX");
    view_.SetText(Combo::Ze, "Zest");
    SetItems(Combo::Max, MonthItems());
    view_.SetText(Combo::Max, "");
    Guarded(&MainForm::FC);
}

void MainForm::FirmPicked() { Guarded(&MainForm::Ch); }

void MainForm::GoPressed() { Guarded(&MainForm::GC); }

void MainForm::TheEndPressed() { Guarded(&MainForm::EC); }

bool MainForm::CloseAsked() {
    if (CQ() || closeAbandoned_) return true;
    closeAbandoned_ = true;
    return false;
}

void MainForm::FC() {
    VersionText = FormatVersion(ExeFileVersion());
    Clear(Combo::Fo);
    const std::optional<std::vector<FirmItem>> firms = ListFirms();
    if (!firms) return;
    std::vector<std::string> items;
    std::vector<std::filesystem::path> folders;
    for (const FirmItem& firm : *firms) {
        items.push_back(firm.item);
        folders.push_back(firm.folder);
    }
    SetItems(Combo::Fo, items, folders);
    view_.MakeFixedList(Combo::Max);
    view_.MakeFixedList(Combo::Fo);
    view_.SetVisibleItems(Combo::Fo, 30);
    view_.SetSelection(Combo::Fo, -1);

    const std::optional<std::string> remembered = ReadSettings();
    if (!remembered) return;
    view_.SetClientSize(495, 128);
    view_.SetSelection(Combo::Fo, FindItem(items, *remembered));
    Ch();
}

void MainForm::EC() { view_.Close(); }

void MainForm::GC() {
    closeAbandoned_ = false;
    // Every Go ends with its own words: an earlier Go's are gone at once.
    ShowStatus("");
    sheet::StatementRequest request;
    request.firm = ComboText(view_.Text(Combo::Fo));
    request.firmFolder = NativeOf(Combo::Fo);
    request.ledgerFile = NativeOf(Combo::Pl);
    request.statementName = view_.Text(Combo::Ze);
    request.monthIndex = view_.Selection(Combo::Max);
    request.statementYear = StatementYear;
    request.entityName = EntityName;
    request.entityNip = EntityNip;
    request.defaultEntity = defaultEntity_;
    try {
        const std::unique_ptr<ReadObserver> progress = view_.WatchLedgerRead();
        const sheet::StatementOutcome outcome = sheet::RunStatement(source_, request, ShowStatus);
        if (outcome.ending == sheet::StatementOutcome::Ending::Renamed) {
            view_.SetText(Combo::Ze, outcome.statementName);
        }
        if (outcome.ending != sheet::StatementOutcome::Ending::Reported) {
            ShowStatus(sheet::EndingCaption(request, outcome));
        }
    } catch (const ReadCancelled& stopped) {
        ShowStatus(stopped.what());  // asked for: a caption, not an error box
    } catch (const sheet::OfficeNotAnswering&) {
        if (!view_.IsOpen()) return;  // closed with The End while waiting for the office
        throw;
    }
}

bool MainForm::ShowOfficeWait(const std::string& waitingFor) {
    // Only The End answers meanwhile: another Go or firm would start a run inside this one.
    view_.SetInputsEnabled(waitingFor.empty());
    view_.SetCaption(StatusCaption(VersionText, waitingFor.empty() ? StatusText : waitingFor));
    return view_.AnswerMeanwhile();
}

void MainForm::Ch() {
    closeAbandoned_ = false;
    Clear(Combo::Pl);
    const std::string firm = ComboText(view_.Text(Combo::Fo));
    const std::filesystem::path folder = NativeOf(Combo::Fo);
    const std::optional<LedgerList> ledgers = ListLedgers(folder);
    if (!ledgers) return;
    std::vector<std::filesystem::path> natives;
    for (const LedgerFile& file : ledgers->files) natives.push_back(file.native);
    SetItems(Combo::Pl, ledgers->items, natives);
    view_.MakeFixedList(Combo::Pl);
    view_.SetVisibleItems(Combo::Pl, 30);
    view_.SetSelection(Combo::Pl, ledgers->selected ? static_cast<int>(*ledgers->selected) : -1);
    StatementYear = DeriveStatementYear(firm);

    view_.SetText(Combo::Ze, firm);
    EntityName = kDefaultEntityName;
    EntityNip = kDefaultEntityNip;
    const std::optional<EntityDetails> entity = ReadEntityFile(folder);
    defaultEntity_ = !entity;
    if (!entity) return;
    EntityName = entity->name;
    EntityNip = entity->nip;
    ShowStatus(EntityName);

    const StatementChoices choices =
        ListStatements(ProposeStatementNames(StatementYear, EntityName));
    Clear(Combo::Ze);
    view_.SetText(Combo::Ze, choices.text);
    if (!choices.templateFound) return;
    SetItems(Combo::Ze, choices.items);
    view_.SetVisibleItems(Combo::Ze, 30);
    // The letter case of a statement name decides its kind: the item spelled exactly so.
    const auto exact = std::find(choices.items.begin(), choices.items.end(), choices.text);
    view_.SetSelection(Combo::Ze, exact == choices.items.end()
                                      ? -1
                                      : static_cast<int>(exact - choices.items.begin()));
    view_.SetText(Combo::Ze, choices.text);
    view_.SetSelection(Combo::Max, kDecemberIndex);
}

bool MainForm::CQ() {
    bool canClose = true;
    RunGuarded(
        [&] {
            canClose = false;
            WriteSettings(view_.Text(Combo::Fo));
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

std::filesystem::path MainForm::NativeOf(Combo combo) const {
    const std::vector<std::filesystem::path>& natives = natives_[static_cast<int>(combo)];
    const int index = view_.Selection(combo);
    const std::string text = view_.Text(combo);
    if (index >= 0 && static_cast<std::size_t>(index) < natives.size() &&
        view_.ItemText(combo, index) == text) {
        return natives[static_cast<std::size_t>(index)];
    }
    return NativeSpelling(ComboText(text));
}

void MainForm::Guarded(void (MainForm::*handler)()) {
    RunGuarded([&] { (this->*handler)(); },
               [this](std::string_view message) { view_.ShowErrorBox(message); });
}

}  // namespace txrv::app
