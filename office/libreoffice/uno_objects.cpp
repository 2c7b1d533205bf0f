#include "office/libreoffice/uno_objects.h"

#include <charconv>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <map>
#include <mutex>
#include <utility>

#include "office/libreoffice/lock_file_owner.h"
#include "office/office_number.h"
#include "platform/native_path.h"

namespace txrv::office {
namespace {

// The office whose document is held for cell writes, if any, for each office of ours by its
// number. Every call but a cell write gives the locks back before it runs, so nothing else ever
// meets a held document. One for each office process, not a member of each application
// object: a call through any object that speaks to that office, also one made before an
// application exists, must find and give back what another holds. The offices of a pool are
// spoken to from threads of their own, side by side, and give back only their own.
std::mutex gWritingMutex;
std::map<int, UnoOffice*> gWriting;

// The office of that number holding its document for writes, no longer held as such.
UnoOffice* TakeWriting(int number) {
    const std::lock_guard lock(gWritingMutex);
    const auto it = gWriting.find(number);
    if (it == gWriting.end()) return nullptr;
    UnoOffice* office = it->second;
    gWriting.erase(it);
    return office;
}

}  // namespace

std::string NumberText(double number) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

UnoOffice::~UnoOffice() {
    // `writing` gives its locks back quietly as it goes.
    const std::lock_guard lock(gWritingMutex);
    if (const auto it = gWriting.find(number); it != gWriting.end() && it->second == this) {
        gWriting.erase(it);
    }
}

void EndWrites(int number) {
    UnoOffice* office = TakeWriting(number);
    if (office == nullptr) return;
    const std::unique_ptr<WriteLocks> locks = std::move(office->writing);
    if (locks) locks->Release();
}

// Holds the active document for cell writes until the next call of another kind.
void HoldForWrites(UnoOffice& office) {
    office.block = {};
    if (HoldsWrites(office)) return;
    EndWrites(office.number);
    office.writing = std::make_unique<WriteLocks>(ActiveModel(office));
    const std::lock_guard lock(gWritingMutex);
    gWriting[office.number] = &office;
}

bool HoldsWrites(const UnoOffice& office) {
    const std::lock_guard lock(gWritingMutex);
    const auto it = gWriting.find(office.number);
    return it != gWriting.end() && it->second == &office;
}

// The open spreadsheet documents, in the Desktop's order.
std::vector<Reference<css::frame::XModel>> SpreadsheetDocuments(UnoOffice& office) {
    std::vector<Reference<css::frame::XModel>> documents;
    Reference<css::container::XEnumeration> components =
        office.desktop->getComponents()->createEnumeration();
    while (components->hasMoreElements()) {
        Reference<css::sheet::XSpreadsheetDocument> document(components->nextElement(), UNO_QUERY);
        if (document.is()) documents.emplace_back(document, UNO_QUERY);
    }
    return documents;
}

Reference<css::frame::XModel> DocumentOpenFrom(const Reference<uno::XComponentContext>& office,
                                               const std::filesystem::path& file) {
    const rtl::OUString url = FileUrlOf(file);
    auto components = css::frame::Desktop::create(office)->getComponents()->createEnumeration();
    while (components->hasMoreElements()) {
        Reference<css::frame::XModel> model(components->nextElement(), UNO_QUERY);
        try {
            if (model.is() && model->getURL() == url) return model;
        } catch (const css::lang::DisposedException&) {
            // closed meanwhile
        }
    }
    throw SpreadsheetError(i18n::Tr("No open document comes from {1}", file.string()));
}

Reference<css::frame::XModel> ActiveModel(UnoOffice& office) {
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

Reference<css::sheet::XSpreadsheet> ActiveSheet(UnoOffice& office) {
    if (!office.sheet.is() || !office.current.is()) {
        const Reference<css::frame::XModel> model = ActiveModel(office);
        Reference<css::sheet::XSpreadsheetView> view(ControllerOf(model), UNO_QUERY_THROW);
        office.sheet = view->getActiveSheet();
        office.current = model;
    }
    return office.sheet;
}

css::table::CellAddress UsedAreaEnd(const Reference<css::sheet::XSpreadsheet>& sheet) {
    Reference<css::sheet::XSheetCellCursor> cursor = sheet->createCursor();
    Reference<css::sheet::XUsedAreaCursor>(cursor, UNO_QUERY_THROW)->gotoEndOfUsedArea(false);
    const auto end =
        Reference<css::sheet::XCellRangeAddressable>(cursor, UNO_QUERY_THROW)->getRangeAddress();
    return css::table::CellAddress(end.Sheet, end.EndColumn, end.EndRow);
}

void MakeCurrent(UnoOffice& office, const Reference<css::frame::XModel>& model) {
    office.current = model;
    office.sheet.clear();
    office.block = {};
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

}  // namespace txrv::office
