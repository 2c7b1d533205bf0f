#include "office/libreoffice/uno_spreadsheet.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertyContainer.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/XDocumentProperties.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XMacroExpander.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <com/sun/star/util/theMacroExpander.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <rtl/ref.hxx>
#include <utility>
#include <vector>

#include "i18n/tr.h"
#include "office/libreoffice/document_locks.h"
#include "office/libreoffice/load_interaction.h"
#include "office/libreoffice/lock_file_owner.h"
#include "office/libreoffice/office_connection.h"
#include "office/libreoffice/office_process.h"
#include "office/libreoffice/office_watchdog.h"
#include "office/libreoffice/save_in_place.h"
#include "office/libreoffice/save_interaction.h"
#include "office/libreoffice/uno_properties.h"
#include "office/libreoffice/uno_text.h"
#include "office/pdf_file.h"
#include "platform/io_error.h"
#include "platform/native_path.h"

namespace txrv::sheet {
namespace {

namespace css = com::sun::star;
namespace uno = css::uno;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

std::string NumberText(double number) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

// Cells of one sheet read a block at a time, for reads that go cell by cell (the tax-book
// title search): one block costs a few calls where its cells would cost some each.
struct CellBlock {
    static constexpr int kRows = 32;
    static constexpr int kColumns = 16;  // A to P
    // Row numbers beyond the 16 bits of the oldest sheets are not read ahead, so that a
    // block never runs past a sheet's end.
    static constexpr int kLastRow = 65536;
    Reference<css::sheet::XSpreadsheet> sheet;
    int firstRow = -1;  // from 0
    // Row by row; the text of a cell, or nullopt where the cell itself must be asked.
    std::vector<std::optional<std::string>> texts;
};

// What all objects of one application share: the office, and the document that the
// cell calls act on.
struct Office {
    ~Office();

    std::shared_ptr<const void> held;  // the run lock; declared first, so given back last
    Reference<uno::XComponentContext> context;
    Reference<css::frame::XDesktop2> desktop;
    bool showWindows = true;                    // false in a headless office
    Reference<css::frame::XModel> current;      // set by Activate and Open
    Reference<css::sheet::XSpreadsheet> sheet;  // the active sheet of `current`, once asked
    std::unique_ptr<WriteLocks> writing;        // held while cells are written
    CellBlock block;                            // cells read ahead; dropped by every write
};

// The office whose document is held for cell writes, if any. Every call but a cell write
// gives the locks back before it runs, so nothing else ever meets a held document.
Office* gWriting = nullptr;

Office::~Office() {
    // `writing` gives its locks back quietly as it goes.
    if (gWriting == this) gWriting = nullptr;
}

void EndWrites() {
    if (gWriting == nullptr) return;
    Office& office = *std::exchange(gWriting, nullptr);
    const std::unique_ptr<WriteLocks> locks = std::move(office.writing);
    if (locks) locks->Release();
}

// Runs a group of UNO calls; whatever the office rejects becomes a SpreadsheetError
// carrying the office's own description. The office watchdog bounds the group: past its
// deadline the connection is dropped and the group fails with OfficeNotAnswering.
template <class Calls>
auto Translated(Calls&& calls) -> decltype(calls()) {
    const OfficeCall call;
    try {
        return calls();
    } catch (const css::lang::DisposedException& e) {
        if (call.Overran()) ThrowOfficeNotAnswering();
        throw SpreadsheetError(
            i18n::Tr("LibreOffice or the workbook was closed meanwhile ({1})", Describe(e)));
    } catch (const uno::Exception& e) {
        if (call.Overran()) ThrowOfficeNotAnswering();
        throw SpreadsheetError(Describe(e));
    }
}

// Runs a group of UNO calls other than cell writes, after the locks of any writes before
// them are given back.
template <class Calls>
auto Uno(Calls&& calls) -> decltype(calls()) {
    return Translated([&] {
        EndWrites();
        return calls();
    });
}

// The open spreadsheet documents, in the Desktop's order.
std::vector<Reference<css::frame::XModel>> SpreadsheetDocuments(Office& office) {
    std::vector<Reference<css::frame::XModel>> documents;
    Reference<css::container::XEnumeration> components =
        office.desktop->getComponents()->createEnumeration();
    while (components->hasMoreElements()) {
        Reference<css::sheet::XSpreadsheetDocument> document(components->nextElement(), UNO_QUERY);
        if (document.is()) documents.emplace_back(document, UNO_QUERY);
    }
    return documents;
}

Reference<css::frame::XModel> ActiveModel(Office& office) {
    if (office.current.is()) return office.current;
    Reference<css::sheet::XSpreadsheetDocument> front(office.desktop->getCurrentComponent(),
                                                      UNO_QUERY);
    if (front.is()) return Reference<css::frame::XModel>(front, UNO_QUERY_THROW);
    // A hidden document that was never activated does not come to the front.
    const auto documents = SpreadsheetDocuments(office);
    if (documents.empty()) throw SpreadsheetError(i18n::Tr("No spreadsheet document is open"));
    return documents.back();
}

Reference<css::frame::XController> ControllerOf(const Reference<css::frame::XModel>& model) {
    Reference<css::frame::XController> controller = model->getCurrentController();
    if (!controller.is()) {
        throw SpreadsheetError(i18n::Tr("The spreadsheet document has no view"));
    }
    return controller;
}

Reference<css::sheet::XSpreadsheet> ActiveSheet(Office& office) {
    if (!office.sheet.is() || !office.current.is()) {
        const Reference<css::frame::XModel> model = ActiveModel(office);
        Reference<css::sheet::XSpreadsheetView> view(ControllerOf(model), UNO_QUERY_THROW);
        office.sheet = view->getActiveSheet();
        office.current = model;
    }
    return office.sheet;
}

void MakeCurrent(Office& office, const Reference<css::frame::XModel>& model) {
    office.current = model;
    office.sheet.clear();
    office.block = {};
}

// Holds the active document for cell writes until the next call of another kind.
void HoldForWrites(Office& office) {
    office.block = {};
    if (gWriting == &office) return;
    EndWrites();
    office.writing = std::make_unique<WriteLocks>(ActiveModel(office));
    gWriting = &office;
}

CellBlock ReadCellBlock(const Reference<css::sheet::XSpreadsheet>& sheet, int firstRow) {
    CellBlock block{sheet, firstRow,
                    std::vector<std::optional<std::string>>(CellBlock::kRows * CellBlock::kColumns,
                                                            std::string())};
    Reference<css::table::XCellRange> range = sheet->getCellRangeByPosition(
        0, firstRow, CellBlock::kColumns - 1, firstRow + CellBlock::kRows - 1);
    namespace flags = css::sheet::CellFlags;
    const auto filled =
        Reference<css::sheet::XCellRangesQuery>(range, UNO_QUERY_THROW)
            ->queryContentCells(flags::VALUE | flags::DATETIME | flags::STRING | flags::FORMULA)
            ->getRangeAddresses();
    const auto data = Reference<css::sheet::XCellRangeData>(range, UNO_QUERY_THROW)->getDataArray();
    // Cells outside `filled` are empty. A number, a formula's numeric result included, is
    // the value Value() gives; a text is left to the cell, which shows it through its
    // format, and so is an error.
    for (const css::table::CellRangeAddress& area : filled) {
        for (sal_Int32 row = area.StartRow; row <= area.EndRow; ++row) {
            for (sal_Int32 column = area.StartColumn; column <= area.EndColumn; ++column) {
                const uno::Any& value = data[row - firstRow][column];
                auto& text = block.texts[(row - firstRow) * CellBlock::kColumns + column];
                if (value.getValueTypeClass() == uno::TypeClass_DOUBLE) {
                    text = NumberText(*static_cast<const double*>(value.getValue()));
                } else {
                    text.reset();
                }
            }
        }
    }
    return block;
}

// Whether a cell (row and column from 1) is read a block at a time.
bool InCellBlocks(int row, int column) {
    return row >= 1 && row <= CellBlock::kLastRow && column >= 1 && column <= CellBlock::kColumns;
}

// The value of a cell (row and column from 1, InCellBlocks) as Value() gives it, from the
// cell's block; nullopt when the cell itself must be asked.
std::optional<std::string> BlockValue(Office& office,
                                      const Reference<css::sheet::XSpreadsheet>& sheet, int row,
                                      int column) {
    const int firstRow = (row - 1) / CellBlock::kRows * CellBlock::kRows;
    if (office.block.sheet.get() != sheet.get() || office.block.firstRow != firstRow) {
        office.block = ReadCellBlock(sheet, firstRow);
    }
    return office.block.texts[(row - 1 - firstRow) * CellBlock::kColumns + column - 1];
}

// Refuses a document whose lock file is there but is no ordinary file, before the office is
// asked anything about it: the office reads that file on opening and saving, and a FIFO
// would keep it waiting for good. The reason, without the document's name.
void RefuseLockFileNotPlain(const std::filesystem::path& document) {
    if (const std::optional<std::string> kind = LockFileNotPlain(document)) {
        throw SpreadsheetError(
            i18n::Tr("its lock file {1} is {2}, not an ordinary file, and "
                     "LibreOffice would wait on it for ever; delete it, then "
                     "run again",
                     ProgramName(LockFileOf(document).filename()), *kind));
    }
}

// Why a document that someone else holds cannot be written: the holder its lock file names,
// else the reason given.
std::string InUse(const std::filesystem::path& document, const std::string& unnamed) {
    const auto owner = LockFileOwner(document);
    return owner ? i18n::Tr("it is in use by {1}; close it there first", *owner) : unnamed;
}

// Why the office did not load the document, from the first question it asked on loading.
std::string NotLoaded(const std::filesystem::path& document, LoadInteraction::Question asked) {
    using Question = LoadInteraction::Question;
    const std::string lock = ProgramName(LockFileOf(document).filename());
    switch (asked) {
        case Question::LockedByOthers:
            return InUse(document, i18n::Tr("it is in use elsewhere; close it there first"));
        case Question::LockedByOurselves:
            return i18n::Tr(
                "it is open in another LibreOffice of yours (the lock file {1} names "
                "you on this computer); close it there, then run again",
                lock);
        case Question::LockFileDamaged:
            return i18n::Tr(
                "its lock file {1} is damaged; if nobody has the file open, delete "
                "the lock file, then run again",
                lock);
        case Question::Password:
            return i18n::Tr(
                "it is protected by a password; open it in LibreOffice, remove the "
                "password, save it, then run again");
        case Question::None:
        case Question::Other:
            break;
    }
    return i18n::Tr("LibreOffice did not open it as a workbook");
}

class UnoRange : public Range {
  public:
    UnoRange(std::shared_ptr<Office> office, Reference<css::table::XCellRange> range)
        : office_(std::move(office)),
          model_(ActiveModel(*office_)),
          sheet_(ActiveSheet(*office_)),
          range_(std::move(range)) {}

    // One cell of the active sheet (row and column from 1, InCellBlocks), asked for only
    // when needed.
    UnoRange(std::shared_ptr<Office> office, int row, int column)
        : office_(std::move(office)),
          model_(ActiveModel(*office_)),
          sheet_(ActiveSheet(*office_)),
          cell_(std::pair(row, column)) {}

    std::string Value() override {
        return Uno([&] {
            if (cell_) {
                auto text = BlockValue(*office_, sheet_, cell_->first, cell_->second);
                if (text) return *std::move(text);
            }
            Reference<css::table::XCell> cell = CellRange()->getCellByPosition(0, 0);
            bool number = false;
            switch (cell->getType()) {
                case css::table::CellContentType_EMPTY:
                    return std::string();
                case css::table::CellContentType_VALUE:
                    number = true;
                    break;
                case css::table::CellContentType_FORMULA: {
                    sal_Int32 result = 0;
                    Reference<css::beans::XPropertySet>(cell, UNO_QUERY_THROW)
                        ->getPropertyValue("FormulaResultType2") >>= result;
                    number = result == css::sheet::FormulaResult::VALUE;
                    break;
                }
                default:
                    break;
            }
            if (number) return NumberText(cell->getValue());
            return FromOffice(Reference<css::text::XTextRange>(cell, UNO_QUERY_THROW)->getString());
        });
    }

    bool HoldsText() override {
        return Uno([&] {
            Reference<css::table::XCell> cell = CellRange()->getCellByPosition(0, 0);
            switch (cell->getType()) {
                case css::table::CellContentType_TEXT:
                    return true;
                case css::table::CellContentType_FORMULA: {
                    sal_Int32 result = 0;
                    Reference<css::beans::XPropertySet>(cell, UNO_QUERY_THROW)
                        ->getPropertyValue("FormulaResultType2") >>= result;
                    return result == css::sheet::FormulaResult::STRING;
                }
                default:
                    return false;
            }
        });
    }

    void Select() override {
        Uno([&] {
            Reference<css::view::XSelectionSupplier> selection(ControllerOf(model_),
                                                               UNO_QUERY_THROW);
            selection->select(uno::Any(CellRange()));
        });
    }

    std::unique_ptr<Range> EntireColumn() override {
        return Uno([&] {
            const auto area =
                Reference<css::sheet::XCellRangeAddressable>(CellRange(), UNO_QUERY_THROW)
                    ->getRangeAddress();
            const auto whole = Reference<css::sheet::XCellRangeAddressable>(sheet_, UNO_QUERY_THROW)
                                   ->getRangeAddress();
            return std::unique_ptr<Range>(std::make_unique<UnoRange>(
                office_,
                sheet_->getCellRangeByPosition(area.StartColumn, 0, area.EndColumn, whole.EndRow)));
        });
    }

    void AutoFit() override { SetColumnProperty("OptimalWidth", uno::Any(true)); }

    void SetHidden(bool hidden) override { SetColumnProperty("IsVisible", uno::Any(!hidden)); }

    void SetNumberFormat(const std::string& code) override {
        Uno([&] {
            // The code is read as Polish, and the numbers shown so, whatever the office's
            // own language: the document keeps the format with its locale.
            const css::lang::Locale polish("pl", "PL", rtl::OUString());
            const rtl::OUString text = ToOffice(code);
            Reference<css::util::XNumberFormats> formats =
                Reference<css::util::XNumberFormatsSupplier>(model_, UNO_QUERY_THROW)
                    ->getNumberFormats();
            sal_Int32 key = formats->queryKey(text, polish, false);
            if (key == -1) key = formats->addNew(text, polish);
            Reference<css::beans::XPropertySet>(CellRange(), UNO_QUERY_THROW)
                ->setPropertyValue("NumberFormat", uno::Any(key));
        });
    }

  private:
    const Reference<css::table::XCellRange>& CellRange() {
        if (!range_.is()) {
            range_.set(sheet_->getCellByPosition(cell_->second - 1, cell_->first - 1),
                       UNO_QUERY_THROW);
        }
        return range_;
    }

    void SetColumnProperty(const char* name, const uno::Any& value) {
        Uno([&] {
            Reference<css::table::XColumnRowRange> columnsOf(CellRange(), UNO_QUERY_THROW);
            Reference<css::beans::XPropertySet> columns(columnsOf->getColumns(), UNO_QUERY_THROW);
            columns->setPropertyValue(rtl::OUString::createFromAscii(name), value);
        });
    }

    std::shared_ptr<Office> office_;
    Reference<css::frame::XModel> model_;
    Reference<css::sheet::XSpreadsheet> sheet_;
    Reference<css::table::XCellRange> range_;
    std::optional<std::pair<int, int>> cell_;
};

class UnoWorkbook : public Workbook {
  public:
    UnoWorkbook(std::shared_ptr<Office> office, Reference<css::frame::XModel> model)
        : office_(std::move(office)), model_(std::move(model)) {}

    std::string Name() override {
        return Uno([&] {
            try {
                const rtl::OUString url = model_->getURL();
                if (!url.isEmpty()) return FileNameOfUrl(url);
                Reference<css::frame::XTitle> title(model_, UNO_QUERY_THROW);
                return FromOffice(title->getTitle());
            } catch (const css::lang::DisposedException&) {
                // Closed since the workbooks were counted: it has no name and matches nothing.
                return std::string();
            }
        });
    }

    void Activate() override {
        Uno([&] {
            MakeCurrent(*office_, model_);
            Reference<css::frame::XFrame> frame = ControllerOf(model_)->getFrame();
            // Documents are loaded hidden (see Open); this is where one is shown. A headless
            // office has nothing to show, and bringing windows forward there only costs time.
            if (office_->showWindows) {
                Reference<css::awt::XWindow> window = frame->getContainerWindow();
                window->setVisible(true);
                frame->activate();
                Reference<css::awt::XTopWindow> top(window, UNO_QUERY);
                if (top.is()) top->toFront();
            } else {
                frame->activate();
            }
        });
    }

    std::filesystem::path FullName() override {
        return Uno([&] {
            try {
                return PathOfUrl(model_->getURL());
            } catch (const css::lang::DisposedException&) {
                return std::filesystem::path();
            }
        });
    }

    void SaveAs(const std::filesystem::path& fullPath) override {
        RefuseLockFileNotPlain(fullPath);
        // Never written through another name of the file, nor left half-written: the office
        // writes a new file and renames it over the name, and what a failed save leaves goes.
        std::error_code ec;
        const bool existed = std::filesystem::symlink_status(fullPath, ec).type() !=
                             std::filesystem::file_type::not_found;
        GiveNameAFileOfItsOwn(fullPath);
        const SaveLeftovers leftovers(fullPath.parent_path());
        // The user may have changed or replaced the file since the office loaded it, or
        // someone may have opened it since; the office asks before overwriting it, and the
        // answer is no.
        const rtl::Reference<SaveInteraction> interaction(new SaveInteraction);
        try {
            Uno([&] {
                Reference<css::frame::XStorable> storable(model_, UNO_QUERY_THROW);
                const auto properties = Properties(
                    {Property("FilterName", uno::Any(FilterFor(fullPath))),
                     Property("Overwrite", uno::Any(true)),
                     Property(
                         "InteractionHandler",
                         uno::Any(Reference<css::task::XInteractionHandler>(interaction.get())))});
                storable->storeAsURL(FileUrlOf(fullPath), properties);
            });
        } catch (const OfficeNotAnswering&) {
            // A slow save would finish later, unseen: its new file goes, so the statement
            // stays as it was.
            leftovers.RemoveNew();
            throw OfficeNotAnswering(i18n::Tr(
                "LibreOffice did not finish saving within {1} s (TXRV_OFFICE_TIMEOUT); the save "
                "was called off and the file on disk is left as it was. On a slow machine run "
                "again or raise TXRV_OFFICE_TIMEOUT; if LibreOffice stays frozen, end it (the "
                "process soffice.bin)",
                OfficeTimeout().count()));
        } catch (const SpreadsheetError&) {
            leftovers.RemoveNew();
            if (interaction->LockedOnSaving()) {
                throw SpreadsheetError(
                    InUse(fullPath,
                          i18n::Tr("another program locked it meanwhile; close it there first")));
            }
            if (!interaction->ChangedOnDisk()) throw;
            throw SpreadsheetError(
                i18n::Tr("the file changed on disk since LibreOffice opened it; close the "
                         "workbook in LibreOffice or load it again, then run again"));
        }
        if (!existed) GiveNewFileTheUsersMode(fullPath);
    }

    void ExportPdf(const std::filesystem::path& fullPath, const std::string& subject) override {
        WritePdfFile(fullPath, [&](const std::filesystem::path& temporary) {
            Uno([&] {
                const Reference<css::document::XDocumentProperties> info =
                    Reference<css::document::XDocumentPropertiesSupplier>(model_, UNO_QUERY_THROW)
                        ->getDocumentProperties();
                const Reference<css::util::XModifiable> modifiable(model_, UNO_QUERY_THROW);
                const bool wasModified = modifiable->isModified() != 0;
                const rtl::OUString ownSubject = info->getSubject();
                // The export takes the subject from the document; the document keeps its own.
                const auto restore = [&] {
                    info->setSubject(ownSubject);
                    modifiable->setModified(wasModified);
                };
                info->setSubject(ToOffice(subject));
                try {
                    Reference<css::frame::XStorable> storable(model_, UNO_QUERY_THROW);
                    storable->storeToURL(
                        FileUrlOf(temporary),
                        Properties({Property("FilterName", uno::Any(rtl::OUString::createFromAscii(
                                                               "calc_pdf_Export"))),
                                    Property("Overwrite", uno::Any(true))}));
                } catch (...) {
                    restore();
                    throw;
                }
                restore();
            });
            GiveNewFileTheUsersMode(temporary);
        });
    }

    void Close() override {
        Uno([&] {
            if (office_->current == model_) MakeCurrent(*office_, {});
            CloseDocument(model_);
        });
    }

    bool Modified() override {
        return Uno([&] {
            return Reference<css::util::XModifiable>(model_, UNO_QUERY_THROW)->isModified() != 0;
        });
    }

    void SetFileNote(const std::string& name, const std::string& value) override {
        Uno([&] {
            const Reference<css::beans::XPropertyContainer> notes = UserProperties();
            const Reference<css::beans::XPropertySet> set(notes, UNO_QUERY_THROW);
            const rtl::OUString key = ToOffice(name);
            if (set->getPropertySetInfo()->hasPropertyByName(key)) notes->removeProperty(key);
            notes->addProperty(key, css::beans::PropertyAttribute::REMOVABLE,
                               uno::Any(ToOffice(value)));
            Reference<css::util::XModifiable>(model_, UNO_QUERY_THROW)->setModified(true);
        });
    }

    std::optional<std::string> FileNote(const std::string& name) override {
        return Uno([&]() -> std::optional<std::string> {
            const Reference<css::beans::XPropertySet> set(UserProperties(), UNO_QUERY_THROW);
            const rtl::OUString key = ToOffice(name);
            if (!set->getPropertySetInfo()->hasPropertyByName(key)) return std::nullopt;
            const uno::Any value = set->getPropertyValue(key);
            rtl::OUString text;
            if (value >>= text) return FromOffice(text);
            // A file format may hand a number back as a number.
            double number = 0;
            if (value >>= number) return NumberText(number);
            return std::nullopt;
        });
    }

  private:
    Reference<css::beans::XPropertyContainer> UserProperties() {
        return Reference<css::document::XDocumentPropertiesSupplier>(model_, UNO_QUERY_THROW)
            ->getDocumentProperties()
            ->getUserDefinedProperties();
    }

    std::shared_ptr<Office> office_;
    Reference<css::frame::XModel> model_;
};

// Where a load goes: a read-only load gets a frame and a document of its own, so that it reads
// the file on disk even when the office holds that file open already, changed or not.
rtl::OUString ReadOnlyTarget(bool readOnly) {
    return rtl::OUString::createFromAscii(readOnly ? "_blank" : "_default");
}

class UnoWorkbooks : public Workbooks {
  public:
    explicit UnoWorkbooks(std::shared_ptr<Office> office) : office_(std::move(office)) {}

    int Count() override {
        documents_ = Uno([&] { return SpreadsheetDocuments(*office_); });
        return static_cast<int>(documents_.size());
    }

    std::unique_ptr<Workbook> Item(int i) override {
        if (documents_.empty()) Count();
        if (i < 1 || i > static_cast<int>(documents_.size())) {
            throw SpreadsheetError(i18n::Tr("There is no open workbook number {1}", i));
        }
        return std::make_unique<UnoWorkbook>(office_, documents_[i - 1]);
    }

    std::unique_ptr<Workbook> Open(const std::filesystem::path& fullPath) override {
        return Load(fullPath, false);
    }

    std::unique_ptr<Workbook> OpenReadOnly(const std::filesystem::path& fullPath) override {
        return Load(fullPath, true);
    }

    std::unique_ptr<Workbook> New() override {
        Reference<css::frame::XModel> model = Uno([&] {
            Reference<css::frame::XComponentLoader> loader(office_->desktop, UNO_QUERY_THROW);
            // Hidden, as every load here: Activate shows it where the office shows windows.
            const Reference<css::lang::XComponent> component = loader->loadComponentFromURL(
                rtl::OUString::createFromAscii("private:factory/scalc"),
                rtl::OUString::createFromAscii("_blank"), 0,
                Properties({Property("Hidden", uno::Any(true))}));
            if (!component.is()) {
                throw SpreadsheetError(i18n::Tr("LibreOffice made no new workbook"));
            }
            return Reference<css::frame::XModel>(component, UNO_QUERY_THROW);
        });
        MakeCurrent(*office_, model);
        return std::make_unique<UnoWorkbook>(office_, model);
    }

  private:
    std::unique_ptr<Workbook> Load(const std::filesystem::path& fullPath, bool readOnly) {
        const std::string shown = ProgramName(fullPath);
        // The office's own word for a missing file is "type detection failed".
        std::error_code ec;
        if (!std::filesystem::is_regular_file(fullPath, ec)) {
            throw SpreadsheetError(
                i18n::Tr("Cannot open {1}: {2}", shown, IoErrorText(kIoFileNotFound)));
        }
        Reference<css::frame::XModel> model;
        try {
            RefuseLockFileNotPlain(fullPath);
            model = Uno([&] { return LoadModel(fullPath, readOnly); });
        } catch (const OfficeNotAnswering&) {
            throw;
        } catch (const SpreadsheetError& e) {
            throw SpreadsheetError(i18n::Tr("Cannot open {1}: {2}", shown, e.what()));
        }
        MakeCurrent(*office_, model);
        return std::make_unique<UnoWorkbook>(office_, model);
    }

    // Loads the file with the filter of its extension, no guessing: a text file or a broken
    // file under a workbook's name is refused rather than imported as something else.
    Reference<css::frame::XModel> LoadModel(const std::filesystem::path& fullPath, bool readOnly) {
        Reference<css::frame::XComponentLoader> loader(office_->desktop, UNO_QUERY_THROW);
        // A headless office aborts when asked to load a Calc document into a visible
        // frame, and nothing here tells whether it runs headless; Activate shows it.
        const auto load = [&](const Reference<css::task::XInteractionHandler>& questions) {
            auto properties = Properties(
                {Property("Hidden", uno::Any(true)), Property("ReadOnly", uno::Any(readOnly)),
                 Property("FilterName", uno::Any(FilterFor(fullPath))),
                 Property("MacroExecutionMode",
                          uno::Any(css::document::MacroExecMode::NEVER_EXECUTE))});
            if (questions.is()) {
                AddProperty(properties, Property("InteractionHandler", uno::Any(questions)));
            }
            return loader->loadComponentFromURL(FileUrlOf(fullPath), ReadOnlyTarget(readOnly), 0,
                                                properties);
        };
        Reference<css::lang::XComponent> component = load({});
        if (!component.is()) {
            // Loaded again, answering no to every question, to tell the user what stopped it.
            const rtl::Reference<LoadInteraction> questions(new LoadInteraction);
            const Reference<css::lang::XComponent> again = load(questions.get());
            if (again.is()) CloseDocument(again);
            throw SpreadsheetError(NotLoaded(fullPath, questions->Asked()));
        }
        Reference<css::sheet::XSpreadsheetDocument> document(component, UNO_QUERY);
        if (!document.is()) {
            CloseDocument(component);
            throw SpreadsheetError(i18n::Tr("it is not a spreadsheet"));
        }
        // The office opens a file that someone else holds for reading only, without a word;
        // filling it would end in a save that fails, with the copy left open.
        if (!readOnly &&
            Reference<css::frame::XStorable>(component, UNO_QUERY_THROW)->isReadonly()) {
            CloseDocument(component);
            throw SpreadsheetError(InUse(fullPath, i18n::Tr("it opens for reading only: it is "
                                                            "in use elsewhere or may not be "
                                                            "written")));
        }
        return Reference<css::frame::XModel>(component, UNO_QUERY_THROW);
    }

    std::shared_ptr<Office> office_;
    std::vector<Reference<css::frame::XModel>> documents_;
};

// Whether the office shows its documents on a screen. Our office is started headless exactly
// when there is no display to show them on, so the office's own surroundings tell: asked of
// the office, they hold for whoever drives it, from a desktop or from a shell without one.
bool OfficeShowsWindows(const Reference<uno::XComponentContext>& context) {
    const Reference<css::util::XMacroExpander> expander = css::util::theMacroExpander::get(context);
    for (const char* display : {"$DISPLAY", "$WAYLAND_DISPLAY"}) {
        if (!expander->expandMacros(rtl::OUString::createFromAscii(display)).isEmpty()) {
            return true;
        }
    }
    return false;
}

class UnoApplication : public Application {
  public:
    explicit UnoApplication(std::shared_ptr<Office> office) : office_(std::move(office)) {}

    // The run is over: a document held for writes is let go, whoever still has ranges of it.
    ~UnoApplication() override {
        if (gWriting != office_.get()) return;
        try {
            EndWrites();
        } catch (...) {
            // The office refused or has gone away; nothing is left to give back.
        }
    }

    void SetVisible(bool visible) override {
        Uno([&] {
            Reference<css::frame::XFrame> frame = office_->desktop->getCurrentFrame();
            if (frame.is()) frame->getContainerWindow()->setVisible(visible);
        });
    }

    bool ShowsWindows() override { return office_->showWindows; }

    // LibreOffice never stops drawing for us, so there is nothing to switch back on.
    void SetScreenUpdating(bool) override {}

    std::unique_ptr<Workbooks> GetWorkbooks() override {
        return std::make_unique<UnoWorkbooks>(office_);
    }

    std::unique_ptr<Range> Cells(int row, int column) override {
        return Uno([&] {
            // A cell that is read ahead is only looked up when used.
            if (!InCellBlocks(row, column)) return Wrap(Cell(row, column));
            return std::unique_ptr<Range>(std::make_unique<UnoRange>(office_, row, column));
        });
    }

    // The document is held (see WriteLocks) from the first of a series of cell writes until
    // the next call of another kind: a write then costs no repaint and no recalculation.
    void SetCell(int row, int column, const CellValue& value) override {
        Translated([&] {
            HoldForWrites(*office_);
            Reference<css::table::XCell> cell = Cell(row, column);
            switch (value.kind) {
                case CellValue::Kind::Text:
                case CellValue::Kind::TextByReference:
                    // An empty string leaves the cell empty.
                    Reference<css::text::XTextRange>(cell, UNO_QUERY_THROW)
                        ->setString(ToOffice(value.text));
                    break;
                case CellValue::Kind::Double:
                    cell->setValue(value.number);
                    break;
                case CellValue::Kind::Currency:
                    cell->setValue(0);
                    break;
            }
        });
    }

    std::unique_ptr<Range> AllCells() override {
        return Uno([&] {
            return Wrap(Reference<css::table::XCellRange>(ActiveSheet(*office_), UNO_QUERY_THROW));
        });
    }

    std::unique_ptr<Range> GetRange(const std::string& address) override {
        return Uno(
            [&] { return Wrap(ActiveSheet(*office_)->getCellRangeByName(ToOffice(address))); });
    }

    std::unique_ptr<Range> Columns(const std::string& address) override {
        return GetRange(address);  // "T:AA" names whole columns already
    }

    std::unique_ptr<Range> Selection() override {
        return Uno([&] {
            Reference<css::view::XSelectionSupplier> supplier(ControllerOf(ActiveModel(*office_)),
                                                              UNO_QUERY_THROW);
            Reference<css::table::XCellRange> range(supplier->getSelection(), UNO_QUERY);
            if (!range.is()) {
                throw SpreadsheetError(i18n::Tr("The selection is not one range of cells"));
            }
            return Wrap(range);
        });
    }

    int LastUsedRow() override {
        return Uno([&] {
            Reference<css::sheet::XSpreadsheet> sheet = ActiveSheet(*office_);
            Reference<css::sheet::XSheetCellCursor> cursor = sheet->createCursor();
            Reference<css::sheet::XUsedAreaCursor>(cursor, UNO_QUERY_THROW)
                ->gotoEndOfUsedArea(false);
            const auto end = Reference<css::sheet::XCellRangeAddressable>(cursor, UNO_QUERY_THROW)
                                 ->getRangeAddress();
            if (end.EndRow == 0 && end.EndColumn == 0 &&
                sheet->getCellByPosition(0, 0)->getType() == css::table::CellContentType_EMPTY) {
                return 0;
            }
            return static_cast<int>(end.EndRow) + 1;
        });
    }

  private:
    Reference<css::table::XCell> Cell(int row, int column) {
        return ActiveSheet(*office_)->getCellByPosition(column - 1, row - 1);
    }

    std::unique_ptr<Range> Wrap(const Reference<css::table::XCellRange>& range) {
        return std::make_unique<UnoRange>(office_, range);
    }
    std::unique_ptr<Range> Wrap(const Reference<css::table::XCell>& cell) {
        return Wrap(Reference<css::table::XCellRange>(cell, UNO_QUERY_THROW));
    }

    std::shared_ptr<Office> office_;
};

}  // namespace

void CloseDocument(const Reference<uno::XInterface>& document) {
    Reference<css::util::XCloseable> closeable(document, UNO_QUERY);
    if (closeable.is()) {
        closeable->close(true);
    } else {
        Reference<css::lang::XComponent>(document, UNO_QUERY_THROW)->dispose();
    }
}

rtl::OUString FilterFor(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".xlsx") return "Calc MS Excel 2007 XML";
    if (extension == ".ods") return "calc8";
    return "MS Excel 97";
}

std::unique_ptr<Application> MakeUnoApplication(const Reference<uno::XComponentContext>& context,
                                                std::shared_ptr<const void> held) {
    return Uno([&] {
        auto office = std::make_shared<Office>();
        office->context = context;
        office->showWindows = OfficeShowsWindows(context);
        office->held = std::move(held);
        office->desktop = css::frame::Desktop::create(context);
        return std::unique_ptr<Application>(std::make_unique<UnoApplication>(office));
    });
}

}  // namespace txrv::sheet
