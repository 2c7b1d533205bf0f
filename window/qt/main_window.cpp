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
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <initializer_list>

#include "i18n/tr.h"
#include "window/qt/app_icon.h"
#include "window/qt/error_box.h"
#include "window/qt/qt_text.h"
#include "window/qt/read_progress_view.h"

namespace txrv::app {
namespace {

constexpr int kItemHeight = 22;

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

// Courier New bold, 19 pixels high; where it is missing, the closest monospaced font.
QFont DesignedFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(19);
    font.setBold(true);
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(19);
        font.setBold(true);
    }
    return font;
}

QComboBox* MakeCombo(QWidget* parent, QRect geometry, int maxVisible) {
    auto* combo = new QComboBox(parent);
    combo->setGeometry(geometry);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(maxVisible);
    combo->setItemDelegate(new ItemHeightDelegate(combo));
    combo->setCursor(Qt::PointingHandCursor);
    // The text field covers most of an editable combo; it shows the hand as well.
    combo->lineEdit()->setCursor(Qt::PointingHandCursor);
    return combo;
}

QPushButton* MakeButton(QWidget* parent, QRect geometry, const std::string& caption,
                        QStyle::StandardPixmap glyph) {
    auto* button = new QPushButton(ToQString(caption), parent);
    button->setGeometry(geometry);
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setAutoDefault(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Replaces the combo's items; the text and selection are set by the caller.
void SetComboItems(QComboBox* combo, const std::vector<std::string>& items) {
    combo->clear();
    for (const std::string& item : items) combo->addItem(ToQString(item));
    combo->setCurrentIndex(-1);
}

// Turns a combo into a fixed list (no typing) that keeps its items.
void MakeComboFixedList(QComboBox* combo) {
    const int index = combo->currentIndex();
    combo->setEditable(false);
    combo->setCurrentIndex(index);
}

void ClearCombo(QComboBox* combo) {
    combo->clear();
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) combo->clearEditText();
}

}  // namespace

TF::TF(sheet::ApplicationSource& source, QWidget* parent) : QWidget(parent), form_(*this, source) {
    setWindowIcon(AppIcon());
    setFont(DesignedFont());
    // The designed size stands for the client area; the window manager adds its frame.
    move(0, 0);
    resize(468, 157);

    // Creation order is the stacking order.
    Ldo = new QLabel(ToQString(i18n::Tr("Tylko do miesiąca")), this);
    // The label sizes itself to its caption, so a font a pixel wider does not cut it.
    Ldo->setGeometry(193, 53, std::max(187, Ldo->sizeHint().width()), 22);
    Fo = MakeCombo(this, {10, 10, 130, 30}, 10);
    Pl = MakeCombo(this, {10, 50, 170, 30}, 10);
    En = MakeButton(this, {300, 10, 150, 28}, i18n::Tr("The End"), QStyle::SP_DialogCancelButton);
    Ze = MakeCombo(this, {10, 90, 440, 30}, 10);
    // The letter case of a statement name decides its kind, so completion keeps what was typed.
    Ze->completer()->setCaseSensitivity(Qt::CaseSensitive);
    Go = MakeButton(this, {190, 10, 100, 28}, i18n::Tr("Go"), QStyle::SP_DialogApplyButton);
    Go->setDefault(true);
    Max = MakeCombo(this, {390, 50, 60, 30}, 12);

    setTabOrder(Fo, Pl);
    setTabOrder(Pl, Ze);
    setTabOrder(Ze, En);
    setTabOrder(En, Go);
    setTabOrder(Go, Max);

    connect(Fo, &QComboBox::activated, this, [this] { form_.FirmPicked(); });
    connect(En, &QPushButton::clicked, this, [this] { form_.TheEndPressed(); });
    connect(Go, &QPushButton::clicked, this, [this] { form_.GoPressed(); });

    form_.Created();
}

TF::~TF() = default;

QComboBox* TF::ComboOf(Combo combo) const {
    switch (combo) {
        case Combo::Fo:
            return Fo;
        case Combo::Pl:
            return Pl;
        case Combo::Ze:
            return Ze;
        case Combo::Max:
            break;
    }
    return Max;
}

void TF::SetItems(Combo combo, const std::vector<std::string>& items) {
    SetComboItems(ComboOf(combo), items);
}

void TF::Clear(Combo combo) { ClearCombo(ComboOf(combo)); }

std::string TF::Text(Combo combo) const { return FromQString(ComboOf(combo)->currentText()); }

void TF::SetText(Combo combo, const std::string& text) {
    ComboOf(combo)->setEditText(ToQString(text));
}

std::string TF::ItemText(Combo combo, int index) const {
    return FromQString(ComboOf(combo)->itemText(index));
}

int TF::Selection(Combo combo) const { return ComboOf(combo)->currentIndex(); }

void TF::SetSelection(Combo combo, int index) { ComboOf(combo)->setCurrentIndex(index); }

void TF::MakeFixedList(Combo combo) { MakeComboFixedList(ComboOf(combo)); }

void TF::SetVisibleItems(Combo combo, int count) { ComboOf(combo)->setMaxVisibleItems(count); }

std::string TF::Caption() const { return FromQString(windowTitle()); }

void TF::SetCaption(const std::string& caption) { setWindowTitle(ToQString(caption)); }

void TF::SetClientSize(int width, int height) { resize(width, height); }

void TF::SetInputsEnabled(bool enabled) {
    for (QWidget* input : std::initializer_list<QWidget*>{Fo, Pl, Ze, Go, Max}) {
        input->setEnabled(enabled);
    }
}

void TF::Close() { close(); }

bool TF::IsOpen() const { return isVisible(); }

bool TF::AnswerMeanwhile() {
    QCoreApplication::processEvents();
    return isVisible();
}

std::unique_ptr<ReadObserver> TF::WatchLedgerRead() {
    return std::make_unique<ReadProgressView>(*this, *En);
}

void TF::ShowErrorBox(std::string_view message) { app::ShowErrorBox(this, message); }

void TF::closeEvent(QCloseEvent* event) {
    if (form_.CloseAsked()) {
        event->accept();
    } else {
        event->ignore();
    }
}
void TF::keyPressEvent(QKeyEvent* event) {
    // Enter presses Go and Esc presses The End, as default and cancel buttons; a focused
    // button takes Enter itself, so with the focus on The End, Enter presses The End.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Go->click();
            return;
        case Qt::Key_Escape:
            En->click();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

}  // namespace txrv::app
