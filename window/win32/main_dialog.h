#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "window/form_view.h"
#include "window/main_form.h"

namespace txrv::office {
class ApplicationSource;
}

namespace txrv::window {

// The main window on Windows: the dialog of the program's resources with the designed
// layout and look, a thin view over MainForm, whose handlers its controls' events call.
class MainDialog : public FormView {
  public:
    // Makes the dialog as designed and lets the form fill it; Go takes the spreadsheet
    // application from source. With `choice`, a folder without firms is offered another. Shown
    // by Show.
    explicit MainDialog(office::ApplicationSource& source,
                        std::optional<FolderChoice> choice = std::nullopt);
    ~MainDialog() override;
    MainDialog(const MainDialog&) = delete;
    MainDialog& operator=(const MainDialog&) = delete;

    void Show();
    // Runs the message loop until the dialog is closed.
    int Run();
    HWND Window() const { return dialog_; }
    MainForm& Form() { return form_; }

    // The view.
    void SetItems(Combo combo, const std::vector<std::string>& items) override;
    void Clear(Combo combo) override;
    std::string Text(Combo combo) const override;
    void SetText(Combo combo, const std::string& text) override;
    std::string ItemText(Combo combo, int index) const override;
    int Selection(Combo combo) const override;
    void SetSelection(Combo combo, int index) override;
    void MakeFixedList(Combo combo) override;
    void SetVisibleItems(Combo combo, int count) override;
    std::string Caption() const override;
    void SetCaption(const std::string& caption) override;
    void SetMessage(const std::string& message) override;
    std::optional<Control> FocusedControl() const override;
    void FocusControl(Control control) override;
    void SetClientSize(int width, int height) override;
    void SetInputsEnabled(bool enabled) override;
    void Close() override;
    bool IsOpen() const override;
    bool AnswerMeanwhile() override;
    std::unique_ptr<ReadObserver> WatchLedgerRead(const std::string& versionText) override;
    void ShowErrorBox(std::string_view message) override;

  private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void LayOut();
    // The fonts and the controls' places at the window's scale (its monitor's DPI).
    void PlaceControls();
    // The message line takes what the client area has under the designed controls.
    void PlaceMessageLine();
    HWND ComboOf(Combo combo) const;
    // Handles the messages waiting now; with stopOnly, input other than Esc, a click on
    // The End and the close box is dropped. True once the user asked to stop.
    bool HandleWaitingMessages(bool stopOnly);

    HWND dialog_ = nullptr;
    HFONT font_ = nullptr;
    HFONT messageFont_ = nullptr;
    HICON icon_ = nullptr;
    HICON goGlyph_ = nullptr;
    HICON endGlyph_ = nullptr;
    bool readWatched_ = false;
    bool stopAsked_ = false;
    MainForm form_;
};

}  // namespace txrv::window
