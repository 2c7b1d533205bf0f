#pragma once

// What the Excel objects of one application share, and the calls they make through it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "office/excel/excel_session.h"
#include "office/spreadsheet.h"

namespace txrv::office::excel {

// Cells of the active sheet read a block at a time, for reads that go cell by cell (the
// tax-book title search): one block is one call where its cells would be one each.
struct CellBlock {
    static constexpr int kRows = 32;
    static constexpr int kColumns = 16;     // A to P
    static constexpr int kLastRow = 65536;  // the last row of an .xls sheet
    int firstRow = 0;                       // from 1; 0 when nothing is read ahead
    // Row by row; the text of a cell, or nullopt where the cell itself must be asked.
    std::vector<std::optional<std::string>> texts;
};

struct ExcelState {
    std::shared_ptr<ExcelSession> session;
    Remote application;
    // Read ahead since the last call that may change a sheet or the active one.
    CellBlock block;

    // Reads without changing anything.
    Variant Read(const Remote& object, const wchar_t* member, std::vector<Variant> arguments = {});
    Remote ReadObject(const Remote& object, const wchar_t* member,
                      std::vector<Variant> arguments = {});
    // Calls and puts, which may change cells or the active sheet: the block read ahead goes.
    Answer Call(const Remote& object, const wchar_t* member, std::vector<Variant> arguments = {});
    void Put(const Remote& object, const wchar_t* member, std::vector<Variant> arguments);
};

// What a range's content is read through: Value2, never Value, which gives a currency-formatted
// cell as Currency, cut to four decimals, and a date-formatted one as a Date; Value2 gives
// every number as the double the cell holds.
inline constexpr const wchar_t* kPlainValue = L"Value2";

// The text Value() gives for a cell's value; nullopt for an error value, whose text the cell
// itself tells.
std::optional<std::string> CellText(const VARIANT& value);

std::unique_ptr<Range> MakeExcelRange(std::shared_ptr<ExcelState> state, Remote range);
// One cell of the active sheet, read through the block when it lies in one.
std::unique_ptr<Range> MakeExcelCell(std::shared_ptr<ExcelState> state, int row, int column);
std::unique_ptr<Workbooks> MakeExcelWorkbooks(std::shared_ptr<ExcelState> state);

// A whole number from a value Excel gave.
long NumberOf(const VARIANT& value, const wchar_t* member);

// Application.DisplayAlerts off while it lives, so that no question of Excel (overwrite,
// file in use, the older format's features) waits for an answer nobody gives; put back after.
class AlertsOff {
  public:
    explicit AlertsOff(ExcelState& state);
    ~AlertsOff();

  private:
    ExcelState& state_;
    bool was_ = true;
};

}  // namespace txrv::office::excel
