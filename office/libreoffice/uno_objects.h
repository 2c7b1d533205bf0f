#pragma once

// What the UNO objects of one application share, and how they call the office: the
// application (uno_application.cpp), its workbooks (uno_workbooks.cpp), one workbook
// (uno_workbook.cpp) and ranges of cells (uno_range.cpp). For those files only.

#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/CellAddress.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "i18n/tr.h"
#include "office/libreoffice/document_locks.h"
#include "office/libreoffice/office_watchdog.h"
#include "office/libreoffice/uno_text.h"
#include "office/office_number.h"
#include "office/spreadsheet.h"

namespace txrv::office {

namespace css = com::sun::star;
namespace uno = css::uno;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

// The text Value() gives for a number: its shortest form that reads back as the same double.
std::string NumberText(double number);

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
struct UnoOffice {
    ~UnoOffice();

    std::shared_ptr<const void> held;  // the run lock; declared first, so given back last
    Reference<uno::XComponentContext> context;
    Reference<css::frame::XDesktop2> desktop;
    bool showWindows = true;                    // false in a headless office
    Reference<css::frame::XModel> current;      // set by Activate and Open
    Reference<css::sheet::XSpreadsheet> sheet;  // the active sheet of `current`, once asked
    int number = CurrentOfficeNumber();         // of the office in a pool, 0 alone
    std::unique_ptr<WriteLocks> writing;        // held while cells are written
    CellBlock block;                            // cells read ahead; dropped by every write
};

// Gives the locks of the document that the office of that number (by default the one of this
// thread) holds for cell writes back, if it holds one.
void EndWrites(int number = CurrentOfficeNumber());

// Holds the active document for cell writes until the next call of another kind.
void HoldForWrites(UnoOffice& office);

// True while the office's document is held for cell writes.
bool HoldsWrites(const UnoOffice& office);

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
std::vector<Reference<css::frame::XModel>> SpreadsheetDocuments(UnoOffice& office);

// The document open in the office from the file at the path; throws SpreadsheetError when
// none is.
Reference<css::frame::XModel> DocumentOpenFrom(const Reference<uno::XComponentContext>& office,
                                               const std::filesystem::path& file);

// The document the cell calls act on: the current one, else the one in front, else the last
// of the open ones. Throws SpreadsheetError when none is open.
Reference<css::frame::XModel> ActiveModel(UnoOffice& office);

// The document's view; throws SpreadsheetError when it has none.
Reference<css::frame::XController> ControllerOf(const Reference<css::frame::XModel>& model);

// The active sheet of the active document, asked once until another document is made current.
Reference<css::sheet::XSpreadsheet> ActiveSheet(UnoOffice& office);

// The last row and column (from 0) that hold anything on the sheet; 0 and 0 for an empty one.
css::table::CellAddress UsedAreaEnd(const Reference<css::sheet::XSpreadsheet>& sheet);

// Makes the document the one the cell calls act on; what was read ahead of another goes.
void MakeCurrent(UnoOffice& office, const Reference<css::frame::XModel>& model);

// Refuses a document whose lock file is there but is no ordinary file, before the office is
// asked anything about it: the office reads that file on opening and saving, and a FIFO
// would keep it waiting for good. The reason, without the document's name.
void RefuseLockFileNotPlain(const std::filesystem::path& document);

// Why a document that someone else holds cannot be written: the holder its lock file names,
// else the reason given.
std::string InUse(const std::filesystem::path& document, const std::string& unnamed);

// A range of the active sheet.
std::unique_ptr<Range> MakeUnoRange(std::shared_ptr<UnoOffice> office,
                                    Reference<css::table::XCellRange> range);

// Whether a cell (row and column from 1) is read a block at a time.
bool InCellBlocks(int row, int column);

// One cell of the active sheet (InCellBlocks), read through its block and asked for itself
// only when needed.
std::unique_ptr<Range> MakeUnoCell(std::shared_ptr<UnoOffice> office, int row, int column);

// The open document as a workbook.
std::unique_ptr<Workbook> MakeUnoWorkbook(std::shared_ptr<UnoOffice> office,
                                          Reference<css::frame::XModel> model);

// The office's spreadsheet documents as workbooks.
std::unique_ptr<Workbooks> MakeUnoWorkbooks(std::shared_ptr<UnoOffice> office);

}  // namespace txrv::office
