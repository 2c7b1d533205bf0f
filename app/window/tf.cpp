#include "app/window/tf.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

#include "app/combo_items.h"
#include "app/entity_file.h"
#include "app/firm_list.h"
#include "app/ledger_list.h"
#include "app/month_limit.h"
#include "app/settings_file.h"
#include "app/statement_names.h"
#include "app/status_text.h"
#include "app/window/app_icon.h"
#include "app/window/error_box.h"
#include "app/window/qt_text.h"
#include "app/window/uxrv.h"
#include "sheet/statement_run.h"

namespace txrv::app {
namespace {

constexpr int kItemHeight = 22;
// "Tylko do miesiąca" in Windows-1250.
constexpr const char* kMonthLabel =
    "Tylko do miesi\xB9"
    "ca";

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
    return combo;
}

QPushButton* MakeButton(QWidget* parent, QRect geometry, const char* caption,
                        QStyle::StandardPixmap glyph) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setGeometry(geometry);
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setAutoDefault(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Replaces the combo's items; the text and selection are set by the caller.
void SetItems(QComboBox* combo, const std::vector<std::string>& items) {
    combo->clear();
    for (const std::string& item : items) combo->addItem(ToQString(item));
    combo->setCurrentIndex(-1);
}

// Turns a combo into a fixed list (no typing) that keeps its items.
void MakeFixedList(QComboBox* combo) {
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

TF::TF(sheet::ApplicationSource& source, QWidget* parent) : QWidget(parent), source_(source) {
    F = this;
    setWindowTitle(QString::fromLatin1(kDesignedCaption));
    setWindowIcon(AppIcon());
    setFont(DesignedFont());
    // The designed size stands for the client area; the window manager adds its frame.
    move(0, 0);
    resize(468, 157);

    // Creation order is the stacking order.
    Ldo = new QLabel(ToQString(kMonthLabel), this);
    // The label sizes itself to its caption, so a font a pixel wider does not cut it.
    Ldo->setGeometry(193, 53, std::max(187, Ldo->sizeHint().width()), 22);
    Fo = MakeCombo(this, {10, 10, 130, 30}, 10);
    Fo->addItem(QStringLiteral("Weldan-20"));
    Fo->setEditText(QStringLiteral(" WELDAN20"));
    Pl = MakeCombo(this, {10, 50, 170, 30}, 10);
    Pl->setEditText(QStringLiteral(" INNY2010.DFX"));
    En = MakeButton(this, {300, 10, 150, 28}, "The End", QStyle::SP_DialogCancelButton);
    Ze = MakeCombo(this, {10, 90, 440, 30}, 10);
    Ze->setEditText(QStringLiteral("Zest"));
    Go = MakeButton(this, {190, 10, 100, 28}, "Go", QStyle::SP_DialogApplyButton);
    Go->setDefault(true);
    Max = MakeCombo(this, {390, 50, 60, 30}, 12);
    SetItems(Max, MonthItems());
    Max->clearEditText();

    setTabOrder(Fo, Pl);
    setTabOrder(Pl, Ze);
    setTabOrder(Ze, En);
    setTabOrder(En, Go);
    setTabOrder(Go, Max);

    connect(Fo, &QComboBox::activated, this, [this] { RunGuarded(this, [this] { Ch(); }); });
    connect(En, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { EC(); }); });
    connect(Go, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { GC(); }); });

    RunGuarded(this, [this] { FC(); });
}

TF::~TF() {
    if (F == this) F = nullptr;
}

void TF::FC() {
    VersionText = FormatVersion(ExeFileVersion());
    ClearCombo(Fo);
    const std::optional<std::vector<std::string>> firms = ListFirms();
    if (!firms) return;
    SetItems(Fo, *firms);
    MakeFixedList(Max);
    MakeFixedList(Fo);
    Fo->setMaxVisibleItems(30);
    Fo->setCurrentIndex(-1);

    const std::optional<std::string> remembered = ReadSettings();
    if (!remembered) return;
    resize(495, 128);
    Fo->setCurrentIndex(FindItemIgnoringCase(*firms, *remembered));
    Ch();
}

void TF::EC() { close(); }

void TF::GC() {
    StatusText.clear();
    sheet::StatementRequest request;
    request.firm = ComboText(FromQString(Fo->currentText()));
    request.ledgerFile = ComboText(FromQString(Pl->currentText()));
    request.statementName = FromQString(Ze->currentText());
    request.monthIndex = Max->currentIndex();
    request.statementYear = StatementYear;
    request.entityName = EntityName;
    request.entityNip = EntityNip;
    const sheet::StatementOutcome outcome = sheet::RunStatement(source_, request, ShowStatus);
    if (outcome.ending == sheet::StatementOutcome::Ending::Renamed) {
        Ze->setEditText(ToQString(outcome.statementName));
    }
}

void TF::Ch() {
    ClearCombo(Pl);
    const std::string firm = ComboText(FromQString(Fo->currentText()));
    const std::optional<LedgerList> ledgers = ListLedgers(firm);
    if (!ledgers) return;
    SetItems(Pl, ledgers->items);
    MakeFixedList(Pl);
    Pl->setMaxVisibleItems(30);
    Pl->setCurrentIndex(ledgers->selected ? FindItemIgnoringCase(ledgers->items, *ledgers->selected)
                                          : -1);
    StatementYear = DeriveStatementYear(firm);

    Ze->setEditText(ToQString(firm));
    EntityName = kDefaultEntityName;
    EntityNip = kDefaultEntityNip;
    const std::optional<EntityDetails> entity = ReadEntityFile(firm);
    if (!entity) return;
    EntityName = entity->name;
    EntityNip = entity->nip;
    ShowStatus(EntityName);

    const StatementChoices choices =
        ListStatements(ProposeStatementNames(StatementYear, EntityName));
    ClearCombo(Ze);
    Ze->setEditText(ToQString(choices.text));
    if (!choices.templateFound) return;
    SetItems(Ze, choices.items);
    Ze->setMaxVisibleItems(30);
    Ze->setCurrentIndex(
        Ze->findText(ToQString(choices.text), Qt::MatchExactly | Qt::MatchCaseSensitive));
    Ze->setEditText(ToQString(choices.text));
    Max->setCurrentIndex(kDecemberIndex);
}

bool TF::CQ() {
    bool canClose = true;
    RunGuarded(this, [&] {
        canClose = false;
        WriteSettings(FromQString(Fo->currentText()));
        canClose = true;
    });
    return canClose;
}

void TF::closeEvent(QCloseEvent* event) {
    if (CQ()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void TF::keyPressEvent(QKeyEvent* event) {
    // Go answers Enter and The End answers Esc wherever the focus is, as default and cancel
    // buttons.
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
