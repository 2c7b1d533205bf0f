#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "office/application_source.h"
#include "window/form_view.h"
#include "window/main_form.h"
#include "window/read_progress_caption.h"
#include "window/status_text.h"

namespace txrv::window {

// A main window without a toolkit: the controls' state as plain values, so that the window's
// logic is tested the same on every build. Combos behave as the toolkits' do: a fixed list
// shows its selected item, an editable combo what was typed or picked last.
class FakeFormView : public FormView {
  public:
    struct ComboState {
        std::vector<std::string> items;
        std::string text;
        int index = -1;
        bool editable = true;
        int visibleItems = 10;
    };

    ComboState combos[4];
    std::string caption;
    std::string message;             // the message line
    std::optional<Control> focused;  // the control with the keyboard focus
    int width = 468, height = 157;
    bool inputsEnabled = true;
    bool open = true;
    std::vector<std::string> errorBoxes;  // each box's text
    std::function<void()> meanwhile;      // what the user does while the window answers
    bool stopRead = false;                // the user stops a long ledger read
    std::vector<std::string> readCaptions;
    MainForm* form = nullptr;

    ComboState& operator[](Combo combo) { return combos[static_cast<int>(combo)]; }

    // The user picks the item at index of a combo (the firm's is handled as picked).
    void Pick(Combo combo, int index) {
        SetSelection(combo, index);
        if (combo == Combo::Firm) form->FirmPicked();
    }

    void SetItems(Combo combo, const std::vector<std::string>& items) override {
        ComboState& state = (*this)[combo];
        state.items = items;
        state.index = -1;
        if (!state.editable) state.text.clear();
    }
    void Clear(Combo combo) override {
        ComboState& state = (*this)[combo];
        state.items.clear();
        state.index = -1;
        state.text.clear();
    }
    std::string Text(Combo combo) const override { return combos[static_cast<int>(combo)].text; }
    void SetText(Combo combo, const std::string& text) override { (*this)[combo].text = text; }
    std::string ItemText(Combo combo, int index) const override {
        return combos[static_cast<int>(combo)].items.at(static_cast<std::size_t>(index));
    }
    int Selection(Combo combo) const override { return combos[static_cast<int>(combo)].index; }
    void SetSelection(Combo combo, int index) override {
        ComboState& state = (*this)[combo];
        state.index = index < static_cast<int>(state.items.size()) ? index : -1;
        state.text = state.index >= 0 ? state.items[static_cast<std::size_t>(state.index)] : "";
    }
    void MakeFixedList(Combo combo) override {
        (*this)[combo].editable = false;
        SetSelection(combo, (*this)[combo].index);
    }
    void SetVisibleItems(Combo combo, int count) override { (*this)[combo].visibleItems = count; }
    std::string Caption() const override { return caption; }
    void SetCaption(const std::string& text) override { caption = text; }
    void SetMessage(const std::string& text) override { message = text; }
    std::optional<Control> FocusedControl() const override { return focused; }
    void FocusControl(Control control) override { focused = control; }
    void SetClientSize(int w, int h) override {
        width = w;
        height = h;
    }
    void SetInputsEnabled(bool enabled) override {
        inputsEnabled = enabled;
        // As the toolkits do: a disabled input loses the focus to The End, which stays enabled.
        if (!enabled) focused = Control::TheEnd;
    }
    void Close() override {
        if (form->CloseAsked()) open = false;
    }
    bool IsOpen() const override { return open; }
    bool AnswerMeanwhile() override {
        if (meanwhile) std::exchange(meanwhile, nullptr)();
        return open;
    }
    std::unique_ptr<ReadObserver> WatchLedgerRead(const std::string& versionText) override {
        return std::make_unique<ReadProgressCaption>(
            ReadProgressCaption::Window{[this] { return caption; },
                                        [this](const std::string& text) {
                                            caption = text;
                                            readCaptions.push_back(text);
                                        },
                                        [this] { return stopRead; }},
            versionText, ProgressPacer(std::chrono::milliseconds(0), std::chrono::milliseconds(0)));
    }
    void ShowErrorBox(std::string_view message) override {
        errorBoxes.push_back(ErrorBoxMessage(message));
    }
};

// A window of the fake view over the logic, created as a toolkit's window is.
struct FakeWindow {
    explicit FakeWindow(office::ApplicationSource& source,
                        std::optional<FolderChoice> choice = std::nullopt)
        : form(view, source, std::move(choice)) {
        view.form = &form;
        form.Created();
    }
    FakeFormView view;
    MainForm form;
};

}  // namespace txrv::window
