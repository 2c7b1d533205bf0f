/*
 * Builds the window's controls at their designed places and serves as the FormView that MainForm
 * drives. Signals and key presses go to form_, which calls back through the overridden methods;
 * these map a Combo or Control to its widget and convert text between QString and the form's
 * std::string. Construction order counts: font, controls, connections, and Created last. Closing
 * runs through closeEvent, also when Close asks for it, so form_ can refuse.
 */
#include "window/qt/main_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <initializer_list>

#include "i18n/tr.h"
#include "window/form_layout.h"
#include "window/qt/app_icon.h"
#include "window/qt/error_box.h"
#include "window/qt/qt_text.h"
#include "window/qt/read_progress_view.h"

namespace txrv::window {
namespace {

// Dropped-down items of the designed height.
class ItemHeightDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(kItemHeight);
        return size;
    }
};

// The designed font, bold; where it is missing, the closest monospaced font.
QFont DesignedFont() {
    QFont font(QString::fromLatin1(kFontFace));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(kFontPixels);
    font.setBold(true);
    // QFontInfo describes the font actually matched, so this catches a missing face that was
    // replaced by a proportional one.
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(kFontPixels);
        font.setBold(true);
    }
    return font;
}

QRect DesignedGeometry(Control control) {
    const ControlBox box = DesignedPlacement(control).box;
    return {box.left, box.top, box.width, box.height};
}

// Starts editable, so that a designed text can show without being an item. NoInsert keeps Enter
// from adding typed text to the list, which would put the items out of step with the form's paths.
QComboBox* MakeCombo(QWidget* parent, Control control) {
    auto* combo = new QComboBox(parent);
    combo->setGeometry(DesignedGeometry(control));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(DesignedPlacement(control).visibleItems);
    combo->setItemDelegate(new ItemHeightDelegate(combo));
    combo->setCursor(Qt::PointingHandCursor);
    // The text field covers most of an editable combo; it shows the hand as well.
    combo->lineEdit()->setCursor(Qt::PointingHandCursor);
    return combo;
}

QPushButton* MakeButton(QWidget* parent, Control control, const std::string& caption,
                        QStyle::StandardPixmap glyph) {
    auto* button = new QPushButton(ToQString(caption), parent);
    button->setGeometry(DesignedGeometry(control));
    button->setIcon(parent->style()->standardIcon(glyph));
    // Outside a QDialog auto-default is off unless set; with it a focused button answers Enter
    // itself.
    button->setAutoDefault(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Replaces the combo's items; the text and selection are set by the caller.
void SetComboItems(QComboBox* combo, const std::vector<std::string>& items) {
    combo->clear();
    for (const std::string& item : items) combo->addItem(ToQString(item));
    // Qt selects the first item added to an empty combo; this undoes it and blanks the text field.
    combo->setCurrentIndex(-1);
}

// Turns a combo into a fixed list (no typing) that keeps its items.
void MakeComboFixedList(QComboBox* combo) {
    // Taken before the switch and set again after, so that -1, nothing selected, stays -1.
    const int index = combo->currentIndex();
    combo->setEditable(false);
    combo->setCurrentIndex(index);
}

// Read-only, wrapped and selectable with the mouse and the keys; Tab moves on.
QPlainTextEdit* MakeMessageLine(QWidget* parent) {
    auto* line = new QPlainTextEdit(parent);
    line->setReadOnly(true);
    // Comes after setReadOnly, which sets the interaction flags itself and would drop selection by
    // keyboard.
    line->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    line->setTabChangesFocus(true);
    line->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont font = parent->font();
    font.setBold(false);
    font.setPixelSize(kMessageFontPixels);
    line->setFont(font);
    return line;
}

void ClearCombo(QComboBox* combo) {
    combo->clear();
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) combo->clearEditText();
}

}  // namespace

// form_ receives this object before a control exists, which holds because its constructor only
// stores the reference.
MainWindow::MainWindow(office::ApplicationSource& source, std::optional<FolderChoice> choice,
                       QWidget* parent)
    : QWidget(parent), form_(*this, source, std::move(choice)) {
    setWindowIcon(AppIcon());
    // Set before the controls are made: they inherit it, the month label is measured with it, and
    // the message line derives its font from it.
    setFont(DesignedFont());
    // The designed size stands for the client area; the window manager adds its frame.
    move(0, 0);
    // A hidden widget gets its resize event only when shown, so resizeEvent cannot run here, where
    // messageLine does not exist yet.
    resize(kDesignedWidth, kDesignedHeight + kMessageLineGrowth);

    // Creation order is the stacking order.
    monthLabel = new QLabel(ToQString(i18n::Tr("Tylko do miesiąca")), this);
    // The label sizes itself to its caption, so a font a pixel wider does not cut it.
    QRect label = DesignedGeometry(Control::MonthLabel);
    label.setWidth(std::max(label.width(), monthLabel->sizeHint().width()));
    monthLabel->setGeometry(label);
    firmCombo = MakeCombo(this, Control::Firm);
    ledgerCombo = MakeCombo(this, Control::Ledger);
    theEndButton =
        MakeButton(this, Control::TheEnd, i18n::Tr("The End"), QStyle::SP_DialogCancelButton);
    statementCombo = MakeCombo(this, Control::Statement);
    // The letter case of a statement name decides its kind, so completion keeps what was typed.
    statementCombo->completer()->setCaseSensitivity(Qt::CaseSensitive);
    goButton = MakeButton(this, Control::Go, i18n::Tr("Go"), QStyle::SP_DialogApplyButton);
    // In a plain QWidget this marks the button but does not route Enter to it; keyPressEvent does
    // that.
    goButton->setDefault(true);
    monthLimitCombo = MakeCombo(this, Control::MonthLimit);
    messageLine = MakeMessageLine(this);
    PlaceMessageLine();

    setTabOrder(firmCombo, ledgerCombo);
    setTabOrder(ledgerCombo, statementCombo);
    setTabOrder(statementCombo, theEndButton);
    setTabOrder(theEndButton, goButton);
    setTabOrder(goButton, monthLimitCombo);
    setTabOrder(monthLimitCombo, messageLine);

    // activated comes from the user's picks alone, also of the same item again. A selection made
    // by form_ does not raise it, so filling the combos cannot start Ch a second time.
    connect(firmCombo, &QComboBox::activated, this, [this] { form_.FirmPicked(); });
    connect(theEndButton, &QPushButton::clicked, this, [this] { form_.TheEndPressed(); });
    connect(goButton, &QPushButton::clicked, this, [this] { form_.GoPressed(); });

    form_.Created();
}

MainWindow::~MainWindow() = default;

QComboBox* MainWindow::ComboOf(Combo combo) const {
    switch (combo) {
        case Combo::Firm:
            return firmCombo;
        case Combo::Ledger:
            return ledgerCombo;
        case Combo::Statement:
            return statementCombo;
        case Combo::MonthLimit:
            break;
    }
    return monthLimitCombo;
}

void MainWindow::SetItems(Combo combo, const std::vector<std::string>& items) {
    SetComboItems(ComboOf(combo), items);
}

void MainWindow::Clear(Combo combo) { ClearCombo(ComboOf(combo)); }

std::string MainWindow::Text(Combo combo) const {
    return FromQString(ComboOf(combo)->currentText());
}

// Has an effect only while the combo is editable; after MakeFixedList Qt ignores the text, and
// SetSelection is the way to change it.
void MainWindow::SetText(Combo combo, const std::string& text) {
    ComboOf(combo)->setEditText(ToQString(text));
}

std::string MainWindow::ItemText(Combo combo, int index) const {
    return FromQString(ComboOf(combo)->itemText(index));
}

int MainWindow::Selection(Combo combo) const { return ComboOf(combo)->currentIndex(); }

void MainWindow::SetSelection(Combo combo, int index) { ComboOf(combo)->setCurrentIndex(index); }

void MainWindow::MakeFixedList(Combo combo) { MakeComboFixedList(ComboOf(combo)); }

void MainWindow::SetVisibleItems(Combo combo, int count) {
    ComboOf(combo)->setMaxVisibleItems(count);
}

std::string MainWindow::Caption() const { return FromQString(windowTitle()); }

void MainWindow::SetCaption(const std::string& caption) { setWindowTitle(ToQString(caption)); }

void MainWindow::SetMessage(const std::string& message) {
    messageLine->setPlainText(ToQString(message));
}

QWidget* MainWindow::ControlOf(Control control) const {
    switch (control) {
        case Control::MonthLabel:
            return monthLabel;
        case Control::Firm:
            return firmCombo;
        case Control::Ledger:
            return ledgerCombo;
        case Control::TheEnd:
            return theEndButton;
        case Control::Statement:
            return statementCombo;
        case Control::Go:
            return goButton;
        case Control::MonthLimit:
            break;
    }
    return monthLimitCombo;
}

std::optional<Control> MainWindow::FocusedControl() const {
    // The window's own focus child, remembered even while another window is active.
    const QWidget* focused = focusWidget();
    for (const ControlPlacement& placement : kControlPlacements) {
        const QWidget* control = ControlOf(placement.control);
        // An editable combo's text field holds the focus for it.
        if (focused != nullptr && (focused == control || control->isAncestorOf(focused))) {
            return placement.control;
        }
    }
    return std::nullopt;
}

void MainWindow::FocusControl(Control control) { ControlOf(control)->setFocus(); }

void MainWindow::SetClientSize(int width, int height) {
    resize(width, height);
    // Placed directly, as a hidden window's resize event waits until it is shown.
    PlaceMessageLine();
}

// The End stays enabled so that a wait can be broken off, and the message line so that its text
// can be read and selected.
void MainWindow::SetInputsEnabled(bool enabled) {
    for (QWidget* input : std::initializer_list<QWidget*>{firmCombo, ledgerCombo, statementCombo,
                                                          goButton, monthLimitCombo}) {
        input->setEnabled(enabled);
    }
}

// Goes through closeEvent like the close box, so CloseAsked may keep the window open.
void MainWindow::Close() { close(); }

bool MainWindow::IsOpen() const { return isVisible(); }

// Runs the events already queued, a press of The End among them, so the window may be closed by
// the time it returns. Those events can call form_ again inside the running Go, which is why
// ShowOfficeWait disables the inputs beforehand.
bool MainWindow::AnswerMeanwhile() {
    QCoreApplication::processEvents();
    return isVisible();
}

std::unique_ptr<ReadObserver> MainWindow::WatchLedgerRead(const std::string& versionText) {
    return std::make_unique<ReadProgressView>(*this, *theEndButton, versionText);
}

// The qualifier is needed: the member's name hides the free function.
void MainWindow::ShowErrorBox(std::string_view message) { window::ShowErrorBox(this, message); }

void MainWindow::closeEvent(QCloseEvent* event) {
    if (form_.CloseAsked()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    PlaceMessageLine();
    QWidget::resizeEvent(event);
}

// Keeps a margin at the left, right and bottom. A window too small for that gives a size of 0, not
// a negative one: a margin of 4 and a width of 6 would give 6 - 8, raised to 0.
void MainWindow::PlaceMessageLine() {
    // The message line takes what the window has under the designed controls.
    messageLine->setGeometry(kMessageLineMargin, kMessageLineTop,
                             std::max(0, width() - 2 * kMessageLineMargin),
                             std::max(0, height() - kMessageLineTop - kMessageLineMargin));
}

// Gets only the keys the focused control left unhandled.
void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Enter presses Go and Esc presses The End, as default and cancel buttons; a focused
    // button takes Enter itself, so with the focus on The End, Enter presses The End.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Does nothing while the button is disabled, so Enter cannot start a Go during a wait.
            goButton->click();
            return;
        case Qt::Key_Escape:
            theEndButton->click();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

}  // namespace txrv::window
