#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/read_progress.h"
#include "window/form_layout.h"

namespace txrv::window {

// The main window's four combo boxes.
enum class Combo { Firm, Ledger, Statement, MonthLimit };

// What a main window does for the handlers of MainForm, which hold all its logic: a view
// only copies this state into its controls and back. Texts are Windows-1250.
class FormView {
  public:
    virtual ~FormView() = default;

    // Replaces the combo's items; no item is selected afterwards.
    virtual void SetItems(Combo combo, const std::vector<std::string>& items) = 0;
    // Removes the items and, in an editable combo, the text.
    virtual void Clear(Combo combo) = 0;
    // The combo's text: the selected item's in a fixed list, whatever was typed in an editable one.
    virtual std::string Text(Combo combo) const = 0;
    // Sets an editable combo's text (no item selected by it).
    virtual void SetText(Combo combo, const std::string& text) = 0;
    // The text of the combo's item at index.
    virtual std::string ItemText(Combo combo, int index) const = 0;
    // The selected item's index, -1 when none is.
    virtual int Selection(Combo combo) const = 0;
    // Selects the item at index (-1: none); the text becomes the item's.
    virtual void SetSelection(Combo combo, int index) = 0;
    // Makes an editable combo a fixed list, keeping its items and selection.
    virtual void MakeFixedList(Combo combo) = 0;
    // How many items the dropped-down list shows.
    virtual void SetVisibleItems(Combo combo, int count) = 0;

    // The window's caption.
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    // Shows the whole message in the message line under the controls ("" empties it).
    virtual void SetMessage(const std::string& message) = 0;
    // The control that has the keyboard focus (the message line and none: nullopt).
    virtual std::optional<Control> FocusedControl() const = 0;
    // Gives the control the keyboard focus; a button that has it takes Enter.
    virtual void FocusControl(Control control) = 0;
    // Sets the size of the window's client area.
    virtual void SetClientSize(int width, int height) = 0;
    // Enables or disables every input but The End.
    virtual void SetInputsEnabled(bool enabled) = 0;
    // Closes the window the way its close box does (MainForm::CloseAsked decides).
    virtual void Close() = 0;
    // Whether the window is open (shown and not closed).
    virtual bool IsOpen() const = 0;
    // Lets the window handle what the user did meanwhile; false once the window is closed.
    virtual bool AnswerMeanwhile() = 0;
    // While the returned observer lives, a long ledger read shows how far it got after the
    // version (ReadProgressCaption) and Esc, The End and the close box stop it.
    virtual std::unique_ptr<ReadObserver> WatchLedgerRead(const std::string& versionText) = 0;
    // Shows the application's error box for an exception's message: stop icon, one OK
    // button, title kApplicationTitle, the text ErrorBoxMessage gives.
    virtual void ShowErrorBox(std::string_view message) = 0;
};

}  // namespace txrv::window
