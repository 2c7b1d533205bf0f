#include "app/window/tf.h"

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
#include "app/window/read_progress_view.h"
#include "app/window/uxrv.h"
#include "i18n/tr.h"
#include "platform/native_path.h"
#include "sheet/statement_run.h"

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
void SetItems(QComboBox* combo, const std::vector<std::string>& items) {
    combo->clear();
    for (const std::string& item : items) combo->addItem(ToQString(item));
    combo->setCurrentIndex(-1);
}

// The same, each item keeping the name on disk that it stands for.
void SetItems(QComboBox* combo, const std::vector<std::string>& items,
              const std::vector<std::filesystem::path>& natives) {
    SetItems(combo, items);
    for (size_t i = 0; i < natives.size(); ++i) {
        combo->setItemData(static_cast<int>(i), QByteArray::fromStdString(natives[i].native()));
    }
}

// The name on disk of the combo's item; a text that is no item is taken as the
// name it spells (without the leading blank).
std::filesystem::path NativeOf(const QComboBox* combo) {
    const int index = combo->currentIndex();
    if (index >= 0 && combo->itemText(index) == combo->currentText()) {
        const QVariant data = combo->itemData(index);
        if (data.isValid()) return data.toByteArray().toStdString();
    }
    return NativeSpelling(ComboText(FromQString(combo->currentText())));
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
    Ldo = new QLabel(ToQString(i18n::Tr("Tylko do miesiąca")), this);
    // The label sizes itself to its caption, so a font a pixel wider does not cut it.
    Ldo->setGeometry(193, 53, std::max(187, Ldo->sizeHint().width()), 22);
    Fo = MakeCombo(this, {10, 10, 130, 30}, 10);
    Fo->addItem(QStringLiteral("Weldan-20"));
    Fo->setEditText(QStringLiteral(" WELDAN20"));
    Pl = MakeCombo(this, {10, 50, 170, 30}, 10);
    Pl->setEditText(QStringLiteral(" INNY2010.DFX"));
    En = MakeButton(this, {300, 10, 150, 28}, i18n::Tr("The End"), QStyle::SP_DialogCancelButton);
    Ze = MakeCombo(this, {10, 90, 440, 30}, 10);
    Ze->setEditText(QStringLiteral("Zest"));
    // The letter case of a statement name decides its kind, so completion keeps what was typed.
    Ze->completer()->setCaseSensitivity(Qt::CaseSensitive);
    Go = MakeButton(this, {190, 10, 100, 28}, i18n::Tr("Go"), QStyle::SP_DialogApplyButton);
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
    const std::optional<std::vector<FirmItem>> firms = ListFirms();
    if (!firms) return;
    std::vector<std::string> items;
    std::vector<std::filesystem::path> folders;
    for (const FirmItem& firm : *firms) {
        items.push_back(firm.item);
        folders.push_back(firm.folder);
    }
    SetItems(Fo, items, folders);
    MakeFixedList(Max);
    MakeFixedList(Fo);
    Fo->setMaxVisibleItems(30);
    Fo->setCurrentIndex(-1);

    const std::optional<std::string> remembered = ReadSettings();
    if (!remembered) return;
    resize(495, 128);
    Fo->setCurrentIndex(FindItem(items, *remembered));
    Ch();
}

void TF::EC() { close(); }

void TF::GC() {
    closeAbandoned_ = false;
    // Every Go ends with its own words: an earlier Go's are gone at once.
    ShowStatus("");
    sheet::StatementRequest request;
    request.firm = ComboText(FromQString(Fo->currentText()));
    request.firmFolder = NativeOf(Fo);
    request.ledgerFile = NativeOf(Pl);
    request.statementName = FromQString(Ze->currentText());
    request.monthIndex = Max->currentIndex();
    request.statementYear = StatementYear;
    request.entityName = EntityName;
    request.entityNip = EntityNip;
    request.defaultEntity = defaultEntity_;
    try {
        const ReadProgressView progress(*this, *En);
        const sheet::StatementOutcome outcome = sheet::RunStatement(source_, request, ShowStatus);
        if (outcome.ending == sheet::StatementOutcome::Ending::Renamed) {
            Ze->setEditText(ToQString(outcome.statementName));
        }
        if (outcome.ending != sheet::StatementOutcome::Ending::Reported) {
            ShowStatus(sheet::EndingCaption(request, outcome));
        }
    } catch (const ReadCancelled& stopped) {
        ShowStatus(stopped.what());  // asked for: a caption, not an error box
    } catch (const sheet::OfficeNotAnswering&) {
        if (!isVisible()) return;  // closed with The End while waiting for the office
        throw;
    }
}

bool TF::ShowOfficeWait(const std::string& waitingFor) {
    // Only The End answers meanwhile: another Go or firm would start a run inside this one.
    for (QWidget* input : std::initializer_list<QWidget*>{Fo, Pl, Ze, Go, Max}) {
        input->setEnabled(waitingFor.empty());
    }
    setWindowTitle(
        ToQString(StatusCaption(VersionText, waitingFor.empty() ? StatusText : waitingFor)));
    QCoreApplication::processEvents();
    return isVisible();
}

void TF::Ch() {
    closeAbandoned_ = false;
    ClearCombo(Pl);
    const std::string firm = ComboText(FromQString(Fo->currentText()));
    const std::filesystem::path folder = NativeOf(Fo);
    const std::optional<LedgerList> ledgers = ListLedgers(folder);
    if (!ledgers) return;
    std::vector<std::filesystem::path> natives;
    for (const LedgerFile& file : ledgers->files) natives.push_back(file.native);
    SetItems(Pl, ledgers->items, natives);
    MakeFixedList(Pl);
    Pl->setMaxVisibleItems(30);
    Pl->setCurrentIndex(ledgers->selected ? static_cast<int>(*ledgers->selected) : -1);
    StatementYear = DeriveStatementYear(firm);

    Ze->setEditText(ToQString(firm));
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
    // A settings file that cannot be written abandons one close; the next close in a
    // row goes through, so the user can always quit.
    if (CQ() || closeAbandoned_) {
        event->accept();
    } else {
        closeAbandoned_ = true;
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
