#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "window/form_view.h"
#include "window/start_folder_choice.h"

namespace txrv::office {
class ApplicationSource;
}

namespace txrv::window {

// What the window's handlers share between events; texts are Windows-1250.
struct FormState {
    std::uint16_t statementYear = 0;  // from the firm folder's name
    std::string statusText;           // the last message shown in the caption
    std::string entityName;           // the firm's name
    std::string entityNip;            // the firm's tax number
    std::string versionText;          // such as "2.2"
    bool defaultEntity = false;       // the picked firm has no entity file
};

// The main window's logic, shared by every toolkit's window: firm, ledger file, statement
// workbook and month limit, Go and The End. Its handlers move the results of the plain
// selection functions into the view; an exception in a handler shows the error box and
// ends only it.
class MainForm {
  public:
    // Go takes the spreadsheet application from source, which is asked to start it as the
    // window is created. With `choice`, a working directory without firm folders is offered
    // another folder (else only said).
    MainForm(FormView& view, office::ApplicationSource& source,
             std::optional<FolderChoice> choice = std::nullopt);
    ~MainForm();
    MainForm(const MainForm&) = delete;
    MainForm& operator=(const MainForm&) = delete;

    // What a view calls on its events; each runs its handler guarded. Created: once the
    // controls are made, before the window first shows (the designed contents, then the creation
    // handler).
    void Created();
    void FirmPicked();
    void GoPressed();
    void TheEndPressed();
    // The close box, The End or Esc closes the window: true lets it close. A settings file
    // that cannot be written abandons one close; the next close in a row goes through, so
    // the user can always quit.
    bool CloseAsked();

    // Shows in the caption and the message line what Go waits for ("" when the wait is over)
    // and lets the window answer meanwhile, The End included; false once the window was closed.
    bool ShowOfficeWait(const std::string& waitingFor);
    // Shows the message in the caption after the version and whole in the message line, and
    // remembers it as the status.
    void ShowStatus(const std::string& message);

    // What the handlers found so far.
    const FormState& State() const { return state_; }

  private:
    // The handlers: creation, The End, Go, firm changed, close query (true lets the window close).
    void FC();
    void EC();
    void GC();
    void Ch();
    bool CQ();

    // Replaces a combo's items, each standing for the name on disk at the same position.
    void SetItems(Combo combo, const std::vector<std::string>& items,
                  const std::vector<std::filesystem::path>& natives = {});
    void Clear(Combo combo);
    // Says when the working directory holds no firm folder and, with a choice, offers another
    // folder until it does or the user wants none; a folder taken is entered and remembered.
    void SettleWorkingDirectory();
    // The name on disk of the combo's selected item; a text that is no item is taken as the
    // name it spells (without the leading blank).
    std::filesystem::path NativeOf(Combo combo) const;
    void Guarded(void (MainForm::*handler)());

    FormView& view_;
    office::ApplicationSource& source_;
    std::optional<FolderChoice> choice_;
    std::vector<std::filesystem::path> natives_[4];
    FormState state_;
    // The last close was abandoned because the settings file could not be written.
    bool closeAbandoned_ = false;
};

}  // namespace txrv::window
