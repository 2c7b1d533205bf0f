#pragma once

// The members of the spreadsheet application that the statement run calls, and
// nothing more. Every implementation (LibreOffice through UNO, the in-memory one
// of the tests) offers exactly these; nothing outside office/ knows which runs.
//
// All texts and names here are Windows-1250 bytes, as everywhere in the program; an
// implementation converts them at its edge. Paths of files are paths on disk, as the
// file system spells them, so that a file is always found again as itself. Rows and columns count
// from 1. Every call that the application rejects throws SpreadsheetError.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "i18n/tr.h"

namespace txrv::office {

// A call the spreadsheet application rejected; what() is the application's own description.
class SpreadsheetError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The application did not answer a call within its deadline; the connection to it was
// dropped. Nothing more can be done in it until it answers again.
class OfficeNotAnswering : public SpreadsheetError {
  public:
    using SpreadsheetError::SpreadsheetError;
};

// What the caption says when the office turns calls away because the user is editing one of
// its cells.
inline constexpr const char* kEditingCellText = i18n::TrMark("Edytujesz właśnie komórkę w Excelu");

// A value put into a cell.
struct CellValue {
    enum class Kind {
        Text,             // an empty text leaves the cell empty
        TextByReference,  // the same as Text for the cell; kept apart so calls can be checked
        Double,
        Currency,  // always the currency zero
    };
    Kind kind = Kind::Text;
    std::string text;   // Text, TextByReference
    double number = 0;  // Double

    static CellValue Text(std::string t) { return {Kind::Text, std::move(t), 0}; }
    static CellValue TextByReference(std::string t) {
        return {Kind::TextByReference, std::move(t), 0};
    }
    static CellValue Double(double d) { return {Kind::Double, {}, d}; }
    static CellValue CurrencyZero() { return {Kind::Currency, {}, 0}; }

    bool operator==(const CellValue&) const = default;
};

// A value to put into one cell (row and column from 1), one of several written together.
struct CellWrite {
    int row = 0;
    int column = 0;
    CellValue value;

    bool operator==(const CellWrite&) const = default;
};

// A piece of a printed page's header or footer: a text, or what the office fills in on each
// page (the page's number, the number of pages).
struct PageField {
    enum class Kind { Text, PageNumber, PageCount };
    Kind kind = Kind::Text;
    std::string text;  // Text

    static PageField Text(std::string t) { return {Kind::Text, std::move(t)}; }
    static PageField PageNumber() { return {Kind::PageNumber, {}}; }
    static PageField PageCount() { return {Kind::PageCount, {}}; }

    bool operator==(const PageField&) const = default;
};

// A header or a footer: its left, centre and right parts, each a run of fields (none: empty).
struct PageBand {
    std::vector<PageField> left, center, right;

    bool operator==(const PageBand&) const = default;
};

// What every printed page carries above and below the cells.
struct PageMarks {
    PageBand header, footer;

    bool operator==(const PageMarks&) const = default;
};

// How a sheet prints.
struct PageSetup {
    bool landscape = false;
    bool fitToWidth = false;  // scaled to one page wide, as many pages tall as it takes
    int titleRows = 0;        // rows 1 to titleRows repeated at the top of every page
    PageMarks marks;

    bool operator==(const PageSetup&) const = default;
};

// One cell, several cells or whole columns of the active sheet.
class Range {
  public:
    virtual ~Range() = default;
    // The content as text; an empty cell gives the empty text.
    virtual std::string Value() = 0;
    // True when its first cell holds a text (a formula's text result too), not a number.
    virtual bool HoldsText() = 0;
    // Makes the range the selection.
    virtual void Select() = 0;
    // The whole columns of the range.
    virtual std::unique_ptr<Range> EntireColumn() = 0;
    // Fits the column widths to their contents.
    virtual void AutoFit() = 0;
    // Hides the columns of the range.
    virtual void SetHidden(bool hidden) = 0;
    // Shows the numbers of the range in the format code, written with Polish separators (a
    // space between thousands, shown as the unbreakable one, and a decimal comma:
    // "# ##0,00"), whatever language the application speaks.
    virtual void SetNumberFormat(const std::string& code) = 0;
    // Fills the background of the cells with the colour, given as 0xRRGGBB.
    virtual void SetFillColor(std::uint32_t rgb) = 0;
};

// An open workbook (a spreadsheet document).
class Workbook {
  public:
    virtual ~Workbook() = default;
    // Its file name without folder.
    virtual std::string Name() = 0;
    // The path of its file on disk; empty when it was never saved. A file of a cloud folder
    // the application knows only by its web address, which no folder on this PC is known
    // to hold, gives that address as a path ("https:/host/.../folder/name.xls").
    virtual std::filesystem::path FullName() = 0;
    // Makes it the active workbook: the application's Cells, Range, Columns and
    // Selection then refer to its active sheet.
    virtual void Activate() = 0;
    // Saves it under the full path (overwriting); the extension picks the format.
    virtual void SaveAs(const std::filesystem::path& fullPath) = 0;
    // Exports it as a PDF to the full path (replacing what is there), on the page layout its
    // sheets set, with the subject (Windows-1250) in the PDF's document info; the workbook
    // itself is left as it was, its changes and their mark included. Every page carries the
    // marks in place of the header and footer its sheet prints with; the sheets keep their own.
    virtual void ExportPdf(const std::filesystem::path& fullPath, const std::string& subject,
                           const PageMarks& marks) = 0;
    // Closes it without saving; the object is of no use afterwards.
    virtual void Close() = 0;
    // True when it was changed since it was opened or last saved.
    virtual bool Modified() = 0;
    // A note kept in its file and shown nowhere in the sheet (a user-defined document
    // property, which the Excel 97 format keeps): set to a text, overwriting one of that name.
    virtual void SetFileNote(const std::string& name, const std::string& value) = 0;
    // The note of that name as text; none when the file holds none.
    virtual std::optional<std::string> FileNote(const std::string& name) = 0;
};

// The open workbooks.
// Runs `work` on an open workbook; when it throws, closes the workbook (a failure of that
// close is dropped: the first failure is the one worth telling) and throws on.
inline void CloseIfItFails(Workbook& workbook, const std::function<void()>& work) {
    try {
        work();
    } catch (...) {
        try {
            workbook.Close();
        } catch (...) {
        }
        throw;
    }
}

class Workbooks {
  public:
    virtual ~Workbooks() = default;
    // How many are open.
    virtual int Count() = 0;
    // The i-th open workbook, i from 1 to Count().
    virtual std::unique_ptr<Workbook> Item(int i) = 0;
    // Opens the workbook at the full path.
    virtual std::unique_ptr<Workbook> Open(const std::filesystem::path& fullPath) = 0;
    // Opens the workbook at the full path for reading only, out of the user's sight: a copy of
    // its own, read from disk even when the workbook is open already.
    virtual std::unique_ptr<Workbook> OpenReadOnly(const std::filesystem::path& fullPath) = 0;
    // Opens the template at the full path to be filled and saved under another name. An
    // office that works beside others of ours (a pool) may open a copy that leaves the file
    // free for them; otherwise as Open.
    virtual std::unique_ptr<Workbook> OpenTemplate(const std::filesystem::path& fullPath) {
        return Open(fullPath);
    }
    // A new empty workbook of one sheet, out of sight until activated, made the active one;
    // it has no file until it is saved.
    virtual std::unique_ptr<Workbook> New() = 0;
};

// The application object.
class Application {
  public:
    virtual ~Application() = default;
    // Shows the application's window (reported as a failure when refused).
    virtual void SetVisible(bool visible) = 0;
    // True when the application shows its documents on a screen, where the user may have one
    // open; false for one that runs out of everyone's sight.
    virtual bool ShowsWindows() = 0;
    // The office's name as the user knows it ("Excel", "LibreOffice"), for the messages that
    // name it.
    virtual std::string OfficeName() = 0;
    virtual void SetScreenUpdating(bool updating) = 0;
    // The open workbooks.
    virtual std::unique_ptr<Workbooks> GetWorkbooks() = 0;
    // One cell of the active sheet.
    virtual std::unique_ptr<Range> Cells(int row, int column) = 0;
    // Puts a value into one cell of the active sheet.
    virtual void SetCell(int row, int column, const CellValue& value) = 0;
    // Puts the values into their cells of the active sheet, as SetCell one after another
    // would; an office may write neighbouring cells in one call.
    virtual void SetCells(const std::vector<CellWrite>& writes) {
        for (const CellWrite& write : writes) SetCell(write.row, write.column, write.value);
    }
    // All cells of the active sheet.
    virtual std::unique_ptr<Range> AllCells() = 0;
    // One cell or a block of cells by its address text, such as "B4" or "H2:T9".
    virtual std::unique_ptr<Range> GetRange(const std::string& address) = 0;
    // Whole columns by their address text, such as "T:AA".
    virtual std::unique_ptr<Range> Columns(const std::string& address) = 0;
    // The current selection.
    virtual std::unique_ptr<Range> Selection() = 0;
    // Names the active sheet.
    virtual void SetSheetName(const std::string& name) = 0;
    // Sets how the active sheet prints.
    virtual void SetPageSetup(const PageSetup& setup) = 0;
    // The last row of the active sheet that holds anything (0 for an empty sheet);
    // it bounds the tax-book title search.
    virtual int LastUsedRow() = 0;
};

}  // namespace txrv::office
