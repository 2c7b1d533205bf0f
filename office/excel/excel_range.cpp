/*
 * Reads and formats Excel ranges and single cells through automation. A range comes with its
 * object, while a cell starts as row and column and fetches its object when first needed. A cell's
 * value is looked up in a block of texts held in the shared state, so that reads of neighbouring
 * cells can share one call to Excel. What the block cannot answer is asked of the cell itself, and
 * CellText makes the text on both ways.
 */
#include <windows.h>
// (the other Windows headers need windows.h first)
#include <oleauto.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <utility>

#include "i18n/tr.h"
#include "office/excel/excel_objects.h"
#include "office/excel/number_format.h"
#include "text/wide_text.h"

namespace txrv::office::excel {
namespace {

// Without a format, to_chars gives the shortest text that reads back as the same double, with a
// point whatever the locale: 0.1 gives "0.1". Such a text fits well within the buffer.
std::string NumberText(double number) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

// The A1 address of a block's cells.
std::wstring BlockAddress(int firstRow) {
    // A to P are 16 columns and must agree with CellBlock::kColumns: otherwise BlockValue's size
    // check turns the block down and the cells are asked singly.
    return L"A" + std::to_wstring(firstRow) + L":P" +
           std::to_wstring(firstRow + CellBlock::kRows - 1);
}

class ExcelRange : public Range {
  public:
    ExcelRange(std::shared_ptr<ExcelState> state, Remote range)
        : state_(std::move(state)), range_(std::move(range)) {}
    ExcelRange(std::shared_ptr<ExcelState> state, int row, int column)
        : state_(std::move(state)), cell_(std::pair(row, column)) {}

    std::string Value() override {
        if (cell_) {
            if (auto text = BlockValue(cell_->first, cell_->second)) return *std::move(text);
        }
        // Reached for a range, a cell outside the blocks or an error value; of several cells the
        // first one counts.
        const CellGrid value = GridOf(*state_->Read(Object(), kPlainValue));
        if (auto text = CellText(*value.At(1, 1))) return *std::move(text);
        // An error value: the cell shows its name ("#DIV/0!").
        const Variant shown = state_->Read(FirstCell(), L"Text");
        // Text is asked of one cell because Excel gives Null for a range whose cells show
        // different texts.
        return WideToWindows1250(WideOf(*shown).value_or(L""));
    }

    bool HoldsText() override {
        // The block cannot tell: it keeps texts only, where the number 5 and the text "5" look the
        // same.
        const CellGrid value = GridOf(*state_->Read(Object(), kPlainValue));
        return value.At(1, 1)->vt == VT_BSTR;
    }

    void Select() override { state_->Call(Object(), L"Select"); }

    std::unique_ptr<Range> EntireColumn() override {
        return MakeExcelRange(state_, state_->ReadObject(Object(), L"EntireColumn"));
    }

    // Excel fits and hides whole columns only.
    void AutoFit() override { state_->Call(Columns(), L"AutoFit"); }

    void SetHidden(bool hidden) override {
        state_->Put(Columns(), L"Hidden", {Variant::Bool(hidden)});
    }

    void SetNumberFormat(const std::string& code) override {
        state_->Put(Object(), L"NumberFormat", {Variant::Text(ExcelNumberFormat(code))});
    }

    // Red and blue change places and green stays: 0xFF8000 becomes 0x0080FF. Bits above the lowest
    // 24 are dropped.
    void SetFillColor(std::uint32_t rgb) override {
        // Excel's colours are 0xBBGGRR.
        const long bgr =
            static_cast<long>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
        state_->Put(state_->ReadObject(Object(), L"Interior"), L"Color", {Variant::Int(bgr)});
    }

  private:
    const Remote& Object() {
        // Either range_ or cell_ must be set from the start, as cell_ is read here unchecked; a
        // range must therefore not be made from a null Remote.
        if (!range_) {
            range_ = state_->ReadObject(state_->application, L"Cells",
                                        {Variant::Int(cell_->first), Variant::Int(cell_->second)});
        }
        return range_;
    }

    Remote FirstCell() {
        if (cell_) return Object();
        // Counted within the range: for B2:C5 this is B2.
        return state_->ReadObject(Object(), L"Cells", {Variant::Int(1), Variant::Int(1)});
    }

    Remote Columns() { return state_->ReadObject(Object(), L"EntireColumn"); }

    // The value of a cell (row and column from 1) from its block; nullopt when the cell
    // itself must be asked.
    std::optional<std::string> BlockValue(int row, int column) {
        if (row < 1 || row > CellBlock::kLastRow || column < 1 || column > CellBlock::kColumns) {
            return std::nullopt;
        }
        // The whole division finds the block's first row: if kRows were 100, row 250 would give 2
        // * 100 + 1 = 201, and row 200 would give 101.
        const int firstRow = (row - 1) / CellBlock::kRows * CellBlock::kRows + 1;
        CellBlock& block = state_->block;
        if (block.firstRow != firstRow) {
            const Remote range = state_->ReadObject(state_->application, L"Range",
                                                    {Variant::Wide(BlockAddress(firstRow))});
            const CellGrid grid = GridOf(*state_->Read(range, kPlainValue));
            // Checked before the block is touched, so a grid of another size leaves the earlier
            // block whole.
            if (grid.rows != CellBlock::kRows || grid.columns != CellBlock::kColumns) {
                return std::nullopt;
            }
            block.firstRow = firstRow;
            block.texts.clear();
            // An error value is stored as nullopt, which later sends Value to the cell for its
            // shown name.
            for (const Variant& cell : grid.cells) block.texts.push_back(CellText(*cell));
        }
        // The texts lie row by row: with 16 columns, the block's third row and column 2 give 2 *
        // 16 + 1 = 33.
        return block
            .texts[static_cast<size_t>((row - firstRow) * CellBlock::kColumns + column - 1)];
    }

    std::shared_ptr<ExcelState> state_;
    Remote range_;
    std::optional<std::pair<int, int>> cell_;
};

}  // namespace

// Empty cells give an empty text; nullopt means an error value or a type that does not convert to
// a number.
std::optional<std::string> CellText(const VARIANT& value) {
    switch (value.vt) {
        case VT_EMPTY:
        case VT_NULL:
            return std::string();
        case VT_BSTR:
            return WideToWindows1250(WideOf(value).value_or(L""));
        case VT_BOOL:
            return std::string(value.boolVal ? "1" : "0");
        case VT_ERROR:
            return std::nullopt;
        default: {
            // Dates and currency are numbers to a sheet, as to the statement.
            VARIANT number;
            VariantInit(&number);
            // The locale is fixed, so the result does not depend on the user's settings. A date at
            // noon on day 36526 gives "36526.5". A VT_R8 owns no memory, so nothing needs
            // clearing.
            if (FAILED(
                    VariantChangeTypeEx(&number, const_cast<VARIANT*>(&value), 1033, 0, VT_R8))) {
                return std::nullopt;
            }
            return NumberText(number.dblVal);
        }
    }
}

std::unique_ptr<Range> MakeExcelRange(std::shared_ptr<ExcelState> state, Remote range) {
    return std::make_unique<ExcelRange>(std::move(state), std::move(range));
}

// No call to Excel is made yet: a row or column the sheet lacks fails only at first use.
std::unique_ptr<Range> MakeExcelCell(std::shared_ptr<ExcelState> state, int row, int column) {
    return std::make_unique<ExcelRange>(std::move(state), row, column);
}

}  // namespace txrv::office::excel
