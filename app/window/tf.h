#pragma once

#include <QWidget>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;

namespace txrv::sheet {
class ApplicationSource;
}

namespace txrv::app {

// The main window: firm, ledger file, statement workbook and month limit, Go and
// The End. Its handlers move the results of the plain selection functions into
// the controls; an exception in a handler shows the error box and ends only it.
class TF : public QWidget {
    Q_OBJECT

  public:
    // Builds the window as designed and runs FC; Go takes the spreadsheet application from source.
    explicit TF(sheet::ApplicationSource& source, QWidget* parent = nullptr);
    ~TF() override;

    // The controls, in declaration order.
    QComboBox* Fo;  // firm
    QComboBox* Pl;  // ledger file
    QComboBox* Ze;  // statement workbook
    QPushButton* Go;
    QPushButton* En;  // The End
    QLabel* Ldo;      // "Tylko do miesiąca"
    QComboBox* Max;   // month limit

    // The handlers: creation, The End, Go, firm changed, close query (true lets the window close).
    void FC();
    void EC();
    void GC();
    void Ch();
    bool CQ();

    // Shows in the caption what Go waits for ("" when the wait is over) and lets the window
    // answer meanwhile, The End included; false once the window was closed.
    bool ShowOfficeWait(const std::string& waitingFor);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    sheet::ApplicationSource& source_;
    // The last close was abandoned because the settings file could not be written.
    bool closeAbandoned_ = false;
    // The picked firm has no entity file: its name and NIP are the defaults.
    bool defaultEntity_ = false;
};

}  // namespace txrv::app
