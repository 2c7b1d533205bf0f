/*
 * Reads, selects and formats cells of the active sheet, held either as a ready range or as one
 * cell known by row and column. Reads of such a cell go first to a block of cells read ahead,
 * which the objects of one UnoOffice share; the cell itself is fetched only where the block gives
 * no answer. Document and sheet are fixed when the object is made, so activating another later
 * does not move it. Its methods run their calls inside Uno, which ends pending writes and
 * translates office errors, while the constructors and the block helpers leave that to their
 * callers.
 */
#include <algorithm>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "office/libreoffice/uno_objects.h"
#include "office/libreoffice/uno_text.h"

namespace txrv::office {
namespace {

// Reads 32 rows by 16 columns, 512 cells, with a few calls. Each text starts out empty, so cells
// that the query below does not report need no further work; nullopt is kept for cells that must
// be asked themselves.
CellBlock ReadCellBlock(const Reference<css::sheet::XSpreadsheet>& sheet, int firstRow) {
    CellBlock block{sheet, firstRow,
                    std::vector<std::optional<std::string>>(CellBlock::kRows * CellBlock::kColumns,
                                                            std::string())};
    // Positions count from 0 and the ends are included: firstRow 32 covers rows 32 to 63. The last
    // block starts at 65504 and ends at 65535, the last row InCellBlocks admits.
    Reference<css::table::XCellRange> range = sheet->getCellRangeByPosition(
        0, firstRow, CellBlock::kColumns - 1, firstRow + CellBlock::kRows - 1);
    namespace flags = css::sheet::CellFlags;
    // The data array shows an empty cell as empty text, just like a formula that results in empty
    // text. This query tells them apart.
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
                // Areas are in sheet coordinates, the data in those of the block. Columns need no
                // shift as the block starts at column 0: with firstRow 32, row 33 and column 2 are
                // data[1][2] and texts[18].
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

// The value of a cell (row and column from 1, InCellBlocks) as Value() gives it, from the
// cell's block; nullopt when the cell itself must be asked.
std::optional<std::string> BlockValue(UnoOffice& office,
                                      const Reference<css::sheet::XSpreadsheet>& sheet, int row,
                                      int column) {
    // Rounds down to the start of the block. Row 70 gives 69 / 32 * 32 = 64, and with column 3 the
    // index below is (69 - 64) * 16 + 2 = 82.
    const int firstRow = (row - 1) / CellBlock::kRows * CellBlock::kRows;
    // Just one block is kept for each UnoOffice, so another sheet or another group of rows
    // replaces it. A kept block is not checked against the office again: whatever changes values
    // must clear it, as HoldForWrites and MakeCurrent do.
    if (office.block.sheet.get() != sheet.get() || office.block.firstRow != firstRow) {
        office.block = ReadCellBlock(sheet, firstRow);
    }
    return office.block.texts[(row - 1 - firstRow) * CellBlock::kColumns + column - 1];
}

// Has either range_ from the start or cell_, from which CellRange fills range_ at the first need.
class UnoRange : public Range {
  public:
    // The range must lie on the active sheet, because sheet_ is taken from the office and not from
    // the range; EntireColumn and AutoFit combine the two.
    UnoRange(std::shared_ptr<UnoOffice> office, Reference<css::table::XCellRange> range)
        : office_(std::move(office)),
          model_(ActiveModel(*office_)),
          sheet_(ActiveSheet(*office_)),
          range_(std::move(range)) {}

    // One cell of the active sheet (row and column from 1, InCellBlocks), asked for only
    // when needed.
    UnoRange(std::shared_ptr<UnoOffice> office, int row, int column)
        : office_(std::move(office)),
          model_(ActiveModel(*office_)),
          sheet_(ActiveSheet(*office_)),
          cell_(std::pair(row, column)) {}

    // Gives the upper left cell of a larger range. A number comes without its format, so a cell
    // showing 12,50 gives "12.5"; a text comes as the cell shows it.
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
                    // The cell type says only that there is a formula; the type of its result
                    // decides. An error is no number, so its shown text is returned. If the
                    // property gives no number, 0 stays and the cell is read as text too.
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
            // What the cell's block read gives is a number or the empty text: no text.
            if (cell_ && BlockValue(*office_, sheet_, cell_->first, cell_->second)) return false;
            // Without a block value a cell may still hold an error, so its type is asked. A
            // formula counts by its result, and an error is not text.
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
            // The view is that of the document the range was made for, even if another has become
            // active since; without a view ControllerOf throws.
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
            // The last row comes from the sheet's own address, so the height of a sheet is not
            // assumed.
            const auto whole = Reference<css::sheet::XCellRangeAddressable>(sheet_, UNO_QUERY_THROW)
                                   ->getRangeAddress();
            return MakeUnoRange(office_, sheet_->getCellRangeByPosition(
                                             area.StartColumn, 0, area.EndColumn, whole.EndRow));
        });
    }

    // The office measures each column it fits with a device of its own, some 16,000 of them
    // for whole rows: most of a statement's time. A column that holds nothing fits to the width
    // of an empty column whatever it was, and is shown; so past the last column that holds
    // anything, one column is fitted and the rest are given its width, as a fit gives them.
    void AutoFit() override {
        Uno([&] {
            const auto area =
                Reference<css::sheet::XCellRangeAddressable>(CellRange(), UNO_QUERY_THROW)
                    ->getRangeAddress();
            // With columns 0 to 16383 and the last used column 7, this is 8: columns 0 to 8 are
            // fitted, and 9 to 16383 copy the width of 8. A range that starts past the used area
            // has its own first column fitted.
            const sal_Int32 firstEmpty = std::max(area.StartColumn, UsedAreaEnd(sheet_).Column + 1);
            // With at most one empty column in the range there is nothing to copy to, and
            // firstEmpty + 1 would lie past EndColumn.
            if (firstEmpty >= area.EndColumn) {
                SetColumnProperty("OptimalWidth", uno::Any(true));
                return;
            }
            const auto columns = [&](sal_Int32 first, sal_Int32 last) {
                return ColumnsOf(
                    sheet_->getCellRangeByPosition(first, area.StartRow, last, area.EndRow));
            };
            columns(area.StartColumn, firstEmpty)->setPropertyValue("OptimalWidth", uno::Any(true));
            const Reference<css::beans::XPropertySet> rest =
                columns(firstEmpty + 1, area.EndColumn);
            // The width is read after the fit above; before it, this would be whatever width the
            // column had.
            rest->setPropertyValue("Width",
                                   columns(firstEmpty, firstEmpty)->getPropertyValue("Width"));
            rest->setPropertyValue("IsVisible", uno::Any(true));
        });
    }

    // Acts on the whole columns that the range touches, beyond its own rows too.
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
            // A format the document already has is used again; -1 means it has none like it. A
            // code that cannot be read makes addNew throw, which Uno turns into a
            // SpreadsheetError. The block read ahead stays right, since its numbers carry no
            // format and texts are asked from the cell.
            sal_Int32 key = formats->queryKey(text, polish, false);
            if (key == -1) key = formats->addNew(text, polish);
            Reference<css::beans::XPropertySet>(CellRange(), UNO_QUERY_THROW)
                ->setPropertyValue("NumberFormat", uno::Any(key));
        });
    }

    void SetFillColor(std::uint32_t rgb) override {
        Uno([&] {
            const Reference<css::beans::XPropertySet> cells(CellRange(), UNO_QUERY_THROW);
            cells->setPropertyValue("IsCellBackgroundTransparent", uno::Any(false));
            // A color of 24 bits keeps its value in the signed type: 0xFFFF00 is 16776960.
            cells->setPropertyValue("CellBackColor", uno::Any(static_cast<sal_Int32>(rgb)));
        });
    }

  private:
    // Fetches the cell once and keeps it. The first call can reach the office, so it belongs
    // inside Uno. An empty range_ means that cell_ is set, which holds only if the constructor
    // taking a range is not given an empty one. The office takes column before row, from 0: row 5,
    // column 3 becomes (2, 4).
    const Reference<css::table::XCellRange>& CellRange() {
        if (!range_.is()) {
            range_.set(sheet_->getCellByPosition(cell_->second - 1, cell_->first - 1),
                       UNO_QUERY_THROW);
        }
        return range_;
    }

    static Reference<css::beans::XPropertySet> ColumnsOf(
        const Reference<css::table::XCellRange>& range) {
        return Reference<css::beans::XPropertySet>(
            Reference<css::table::XColumnRowRange>(range, UNO_QUERY_THROW)->getColumns(),
            UNO_QUERY_THROW);
    }

    // AutoFit calls this from inside its own Uno; the inner one finds no writes left to end.
    void SetColumnProperty(const char* name, const uno::Any& value) {
        Uno([&] {
            ColumnsOf(CellRange())->setPropertyValue(rtl::OUString::createFromAscii(name), value);
        });
    }

    // Declared before model_ and sheet_, whose initializers read it: members are set up in the
    // order of declaration.
    std::shared_ptr<UnoOffice> office_;
    Reference<css::frame::XModel> model_;
    Reference<css::sheet::XSpreadsheet> sheet_;
    Reference<css::table::XCellRange> range_;
    // Row, then column, from 1; empty when the range was given.
    std::optional<std::pair<int, int>> cell_;
};

}  // namespace

// Whether a cell (row and column from 1) is read a block at a time.
bool InCellBlocks(int row, int column) {
    // BlockValue and ReadCellBlock rely on these bounds and do not check them. Row 1, column 17
    // would give index 16, which is the place of row 2, column 1.
    return row >= 1 && row <= CellBlock::kLastRow && column >= 1 && column <= CellBlock::kColumns;
}

std::unique_ptr<Range> MakeUnoRange(std::shared_ptr<UnoOffice> office,
                                    Reference<css::table::XCellRange> range) {
    return std::make_unique<UnoRange>(std::move(office), std::move(range));
}

// The caller must have checked InCellBlocks, as nothing is checked here. The cell is not read yet,
// though the active document and sheet are looked up.
std::unique_ptr<Range> MakeUnoCell(std::shared_ptr<UnoOffice> office, int row, int column) {
    return std::make_unique<UnoRange>(std::move(office), row, column);
}

}  // namespace txrv::office
