/*
 * Carries out whole-document jobs in the office: creating, converting and closing workbooks, and
 * reading or changing the first sheet of one that is already open. Each public function passes its
 * UNO calls as a lambda to Chore, which connects, runs them under the call deadline and translates
 * UNO exceptions. The sheet functions go through OnFirstSheet, which finds the open document by
 * its path and leaves it open. The functions that load a document themselves hand it to
 * StoreAndClose, so it does not stay open in the office.
 */
#include "office/libreoffice/office_documents.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XSheetAnnotation.hpp>
#include <com/sun/star/sheet/XSheetAnnotations.hpp>
#include <com/sun/star/sheet/XSheetAnnotationsSupplier.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/CellAddress.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <vector>

#include "i18n/tr.h"
#include "office/libreoffice/office_connection.h"
#include "office/libreoffice/office_watchdog.h"
#include "office/libreoffice/uno_objects.h"
#include "office/libreoffice/uno_properties.h"
#include "office/libreoffice/uno_spreadsheet.h"
#include "office/libreoffice/uno_text.h"
#include "office/spreadsheet.h"
#include "platform/native_path.h"

namespace txrv::office {
namespace {

namespace css = com::sun::star;
namespace uno = css::uno;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

// Stores the document at the full path in the format its extension picks, protected by the
// password when one is given, and closes it whatever happens.
void StoreAndClose(const Reference<css::lang::XComponent>& document,
                   const std::filesystem::path& fullPath, const std::string& password) {
    try {
        // The filter comes from the target's extension, so storing a document under another
        // extension converts it. Overwrite lets the store replace a file already at that path.
        auto properties = Properties({Property("FilterName", uno::Any(FilterFor(fullPath))),
                                      Property("Overwrite", uno::Any(true))});
        // An empty password adds no property at all, so the file is stored unprotected.
        if (!password.empty()) {
            AddProperty(properties, Property("Password", uno::Any(ToOffice(password))));
        }
        Reference<css::frame::XStorable>(document, UNO_QUERY_THROW)
            ->storeToURL(FileUrlOf(fullPath), properties);
    } catch (...) {
        // Closed before the exception goes on, since the document was loaded hidden and the user
        // would have no window to close it from.
        CloseDocument(document);
        throw;
    }
    CloseDocument(document);
}

// Runs a chore's calls on the office on this user's pipe, within the call deadline; what the
// office rejects becomes a SpreadsheetError.
template <class Calls>
auto Chore(Calls&& calls) {
    // Connecting stays outside the try: ConnectOffice has a deadline of its own and already
    // reports its failures as SpreadsheetError.
    const auto office = ConnectOffice();
    // Must exist before the first call and outlive the last, because the catch below asks it
    // whether the time ran out.
    const OfficeCall call;
    try {
        return calls(office);
    } catch (const uno::Exception& e) {
        // A call cut off at the deadline also arrives here as a UNO exception, so the overrun is
        // checked first; otherwise the user would read about a lost connection and not about an
        // office that does not answer.
        if (call.Overran()) ThrowOfficeNotAnswering();
        throw SpreadsheetError(Describe(e));
    }
}

// Runs calls on the first sheet of the document open from the file at the full path.
template <class Calls>
auto OnFirstSheet(const std::filesystem::path& fullPath, Calls&& calls) {
    return Chore([&](const Reference<uno::XComponentContext>& office) {
        // UNO_QUERY_THROW turns a missing document, or one that is not a spreadsheet, into an
        // exception that Chore reports.
        const Reference<css::container::XIndexAccess> sheets(
            Reference<css::sheet::XSpreadsheetDocument>(DocumentOpenFrom(office, fullPath),
                                                        UNO_QUERY_THROW)
                ->getSheets(),
            UNO_QUERY_THROW);
        return calls(Reference<css::sheet::XSpreadsheet>(sheets->getByIndex(0), UNO_QUERY_THROW));
    });
}

}  // namespace

void CreateEmptyWorkbook(const std::filesystem::path& fullPath, const std::string& password) {
    // The factory URL makes a new Calc document with no file behind it; the path comes into play
    // only when it is stored.
    Chore([&](const Reference<uno::XComponentContext>& office) {
        auto desktop = css::frame::Desktop::create(office);
        StoreAndClose(
            desktop->loadComponentFromURL("private:factory/scalc", "_blank", 0,
                                          Properties({Property("Hidden", uno::Any(true))})),
            fullPath, password);
    });
}

void ExportWorkbook(const std::filesystem::path& workbook, const std::filesystem::path& copy) {
    Chore([&](const Reference<uno::XComponentContext>& office) {
        // The source is opened hidden and read-only with its macros disabled, so converting it
        // runs none of its code and only the copy is written.
        auto desktop = css::frame::Desktop::create(office);
        // The office picks the format from the file's content.
        Reference<css::lang::XComponent> document = desktop->loadComponentFromURL(
            FileUrlOf(workbook), "_blank", 0,
            Properties({Property("Hidden", uno::Any(true)), Property("ReadOnly", uno::Any(true)),
                        Property("MacroExecutionMode",
                                 uno::Any(css::document::MacroExecMode::NEVER_EXECUTE))}));
        // A load can return an empty reference without throwing. The SpreadsheetError thrown here
        // is no UNO exception, so it passes through Chore with its text unchanged.
        if (!document.is()) {
            throw SpreadsheetError(ProgramName(workbook) + ": " +
                                   i18n::Tr("LibreOffice did not open it as a workbook"));
        }
        // The copy is stored without a password.
        StoreAndClose(document, copy, "");
    });
}

int CloseWorkbooksIn(const std::filesystem::path& folder) {
    return Chore([&](const Reference<uno::XComponentContext>& office) {
        rtl::OUString prefix = FileUrlOf(folder);
        // The closing slash keeps out neighbours whose names merely begin alike: "/data/in/" does
        // not match "/data/input/a.ods". Files in subfolders do match.
        if (!prefix.endsWith("/")) prefix += "/";
        auto desktop = css::frame::Desktop::create(office);
        // The matches are gathered first and closed afterwards, so the desktop's list is not
        // changed while it is being enumerated.
        std::vector<Reference<css::frame::XModel>> inFolder;
        auto components = desktop->getComponents()->createEnumeration();
        while (components->hasMoreElements()) {
            // A plain query, since the desktop also lists components that are not documents; those
            // give an empty reference and are passed over.
            Reference<css::frame::XModel> model(components->nextElement(), UNO_QUERY);
            try {
                if (model.is() && model->getURL().startsWith(prefix)) inFolder.push_back(model);
            } catch (const css::lang::DisposedException&) {
                // closed by someone else meanwhile
            }
        }
        for (const auto& model : inFolder) CloseDocument(model);
        // Counts the documents found in the folder, so 0 means that none was open from there.
        return static_cast<int>(inFolder.size());
    });
}

std::vector<ColumnLayout> ColumnsOfOpenDocument(const std::filesystem::path& fullPath,
                                                const std::vector<int>& columns) {
    return OnFirstSheet(fullPath, [&](const Reference<css::sheet::XSpreadsheet>& sheet) {
        const auto all =
            Reference<css::table::XColumnRowRange>(sheet, UNO_QUERY_THROW)->getColumns();
        std::vector<ColumnLayout> found;
        // The indexes go to the office as they are, counted from 0: {0, 2} asks for columns A and
        // C. The results keep the order of the request, and a repeated index is answered again.
        for (const int column : columns) {
            const Reference<css::beans::XPropertySet> properties(all->getByIndex(column),
                                                                 UNO_QUERY_THROW);
            // Width is in hundredths of a millimetre, so 2500 is 25 mm. The typed get throws if
            // the property holds another type, and Chore reports that.
            found.push_back({properties->getPropertyValue("Width").get<sal_Int32>(),
                             properties->getPropertyValue("IsVisible").get<bool>()});
        }
        return found;
    });
}

std::vector<int> RowHeightsOfOpenDocument(const std::filesystem::path& fullPath,
                                          const std::vector<int>& rows) {
    return OnFirstSheet(fullPath, [&](const Reference<css::sheet::XSpreadsheet>& sheet) {
        const auto all = Reference<css::table::XColumnRowRange>(sheet, UNO_QUERY_THROW)->getRows();
        std::vector<int> found;
        // Rows count from 0 here too, so 4 asks for the row shown as 5. An index beyond the sheet
        // makes getByIndex throw, which ends the whole request with a SpreadsheetError.
        for (const int row : rows) {
            found.push_back(
                Reference<css::beans::XPropertySet>(all->getByIndex(row), UNO_QUERY_THROW)
                    ->getPropertyValue("Height")
                    .get<sal_Int32>());
        }
        return found;
    });
}

void PutNoteIntoOpenDocument(const std::filesystem::path& fullPath, int row, int column,
                             const std::string& text) {
    OnFirstSheet(fullPath, [&](const Reference<css::sheet::XSpreadsheet>& sheet) {
        // Unlike the layout functions above, row and column count from 1 here, while CellAddress
        // takes sheet, column and row from 0. Row 3, column 2 becomes CellAddress(0, 1, 2), the
        // cell B3; sheet 0 is the one OnFirstSheet picked.
        Reference<css::sheet::XSheetAnnotationsSupplier>(sheet, UNO_QUERY_THROW)
            ->getAnnotations()
            ->insertNew(css::table::CellAddress(0, column - 1, row - 1), ToOffice(text));
    });
}

std::vector<std::string> NotesOfOpenDocument(const std::filesystem::path& fullPath) {
    return OnFirstSheet(fullPath, [&](const Reference<css::sheet::XSpreadsheet>& sheet) {
        const Reference<css::container::XIndexAccess> notes(
            Reference<css::sheet::XSheetAnnotationsSupplier>(sheet, UNO_QUERY_THROW)
                ->getAnnotations(),
            UNO_QUERY_THROW);
        std::vector<std::string> found;
        // A sheet without notes gives an empty list. The notes come in the order of the office's
        // own index.
        for (sal_Int32 i = 0; i < notes->getCount(); ++i) {
            const Reference<css::sheet::XSheetAnnotation> note(notes->getByIndex(i),
                                                               UNO_QUERY_THROW);
            // The position is turned back to counting from 1, row first, to match
            // PutNoteIntoOpenDocument: a note "check" in B3 reads "3,2: check".
            const css::table::CellAddress at = note->getPosition();
            found.push_back(
                std::to_string(at.Row + 1) + "," + std::to_string(at.Column + 1) + ": " +
                FromOffice(Reference<css::text::XTextRange>(note, UNO_QUERY_THROW)->getString()));
        }
        return found;
    });
}

}  // namespace txrv::office
