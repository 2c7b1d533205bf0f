#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "window/form_view.h"
#include "window/main_form.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace txrv::office {
class ApplicationSource;
}

namespace txrv::window {

// The main window in Qt: the designed layout and look, a thin view over MainForm, whose
// handlers its controls' events call.
class MainWindow : public QWidget, public FormView {
    Q_OBJECT

  public:
    // Builds the window as designed and lets the form fill it; Go takes the spreadsheet
    // application from source. With `choice`, a folder without firms is offered another.
    explicit MainWindow(office::ApplicationSource& source,
                        std::optional<FolderChoice> choice = std::nullopt,
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    // The controls, in declaration order.
    QComboBox* firmCombo;
    QComboBox* ledgerCombo;     // ledger file
    QComboBox* statementCombo;  // statement workbook
    QPushButton* goButton;
    QPushButton* theEndButton;
    QLabel* monthLabel;  // "Tylko do miesiąca"
    QComboBox* monthLimitCombo;
    QPlainTextEdit* messageLine;  // the whole last message, under the designed controls

    // The window's logic, shared with the other toolkits' windows.
    MainForm& Form() { return form_; }

    // The view: the state of the controls, as MainForm reads and sets it.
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

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QComboBox* ComboOf(Combo combo) const;
    QWidget* ControlOf(Control control) const;
    void PlaceMessageLine();

    MainForm form_;
};

}  // namespace txrv::window
