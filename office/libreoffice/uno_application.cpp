#include <algorithm>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSheetAnnotations.hpp>
#include <com/sun/star/sheet/XSheetAnnotationsSupplier.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <com/sun/star/util/XMacroExpander.hpp>
#include <com/sun/star/util/theMacroExpander.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "office/cell_runs.h"
#include "office/libreoffice/uno_objects.h"
#include "office/libreoffice/uno_page_style.h"
#include "office/libreoffice/uno_spreadsheet.h"
#include "office/libreoffice/uno_text.h"

namespace txrv::office {
namespace {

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
    explicit UnoApplication(std::shared_ptr<UnoOffice> office) : office_(std::move(office)) {}

    // The run is over: a document held for writes is let go, whoever still has ranges of it.
    ~UnoApplication() override {
        if (!HoldsWrites(*office_)) return;
        try {
            EndWrites(office_->number);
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
    std::string OfficeName() override { return "LibreOffice"; }

    // LibreOffice never stops drawing for us, so there is nothing to switch back on.
    void SetScreenUpdating(bool) override {}

    std::unique_ptr<Workbooks> GetWorkbooks() override { return MakeUnoWorkbooks(office_); }

    std::unique_ptr<Range> Cells(int row, int column) override {
        return Uno([&] {
            // A cell that is read ahead is only looked up when used.
            if (!InCellBlocks(row, column)) return Wrap(Cell(row, column));
            return MakeUnoCell(office_, row, column);
        });
    }

    // The document is held (see WriteLocks) from the first of a series of cell writes until
    // the next call of another kind: a write then costs no repaint and no recalculation.
    void SetCell(int row, int column, const CellValue& value) override {
        Translated([&] {
            HoldForWrites(*office_);
            WriteCell(row, column, value);
        });
    }

    // Every call crosses to the office and back, and a statement's figures are some seventy
    // cells: neighbours go in one call. A block write empties its cells first, notes and all,
    // so it is used only for numbers and empty texts, which it puts as a cell write does, and
    // only on a sheet without notes. It would also fit the height of every row it touches,
    // which a cell write leaves as it is: the office is kept from that meanwhile.
    void SetCells(const std::vector<CellWrite>& writes) override {
        Translated([&] {
            HoldForWrites(*office_);
            const std::optional<std::vector<CellRun>> runs = CellRuns(writes);
            const bool blocks =
                runs && std::all_of(writes.begin(), writes.end(),
                                    [](const CellWrite& w) { return IsBlockValue(w.value); });
            if (!blocks || SheetHasNotes(ActiveSheet(*office_))) {
                for (const CellWrite& w : writes) WriteCell(w.row, w.column, w.value);
                return;
            }
            const HeightsKept kept(ActiveModel(*office_));
            for (const CellRun& run : *runs) {
                if (run.writes.size() == 1) {
                    const CellWrite& w = writes[run.writes.front()];
                    WriteCell(w.row, w.column, w.value);
                    continue;
                }
                uno::Sequence<uno::Sequence<uno::Any>> data(run.rows);
                for (sal_Int32 r = 0; r < run.rows; ++r) data.getArray()[r].realloc(run.columns);
                for (std::size_t k = 0; k < run.writes.size(); ++k) {
                    const auto at = static_cast<sal_Int32>(k);
                    data.getArray()[run.rows == 1 ? 0 : at].getArray()[run.rows == 1 ? at : 0] =
                        BlockValue(writes[run.writes[k]].value);
                }
                Reference<css::sheet::XCellRangeData>(
                    ActiveSheet(*office_)->getCellRangeByPosition(run.column - 1, run.row - 1,
                                                                  run.column + run.columns - 2,
                                                                  run.row + run.rows - 2),
                    UNO_QUERY_THROW)
                    ->setDataArray(data);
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

    void SetSheetName(const std::string& name) override {
        Uno([&] {
            Reference<css::container::XNamed>(ActiveSheet(*office_), UNO_QUERY_THROW)
                ->setName(ToOffice(name));
        });
    }

    void SetPageSetup(const PageSetup& setup) override {
        Uno([&] { SetUnoPageSetup(ActiveModel(*office_), ActiveSheet(*office_), setup); });
    }

    int LastUsedRow() override {
        return Uno([&] {
            Reference<css::sheet::XSpreadsheet> sheet = ActiveSheet(*office_);
            const css::table::CellAddress end = UsedAreaEnd(sheet);
            if (end.Row == 0 && end.Column == 0 &&
                sheet->getCellByPosition(0, 0)->getType() == css::table::CellContentType_EMPTY) {
                return 0;
            }
            return static_cast<int>(end.Row) + 1;
        });
    }

  private:
    // Keeps the office from fitting row heights to what is written, while it lives.
    class HeightsKept {
      public:
        explicit HeightsKept(const Reference<css::frame::XModel>& model)
            : document_(model, UNO_QUERY_THROW) {
            document_->getPropertyValue(kAdjusting) >>= adjusting_;
            if (adjusting_) document_->setPropertyValue(kAdjusting, uno::Any(false));
        }
        ~HeightsKept() {
            if (!adjusting_) return;
            try {
                document_->setPropertyValue(kAdjusting, uno::Any(true));
            } catch (...) {
                // The office has gone away; the document went with it.
            }
        }
        HeightsKept(const HeightsKept&) = delete;
        HeightsKept& operator=(const HeightsKept&) = delete;

      private:
        static constexpr char kAdjusting[] = "IsAdjustHeightEnabled";
        Reference<css::beans::XPropertySet> document_;
        bool adjusting_ = false;
    };

    static bool IsBlockValue(const CellValue& value) {
        return value.kind == CellValue::Kind::Double || value.kind == CellValue::Kind::Currency ||
               value.text.empty();
    }
    static uno::Any BlockValue(const CellValue& value) {
        if (value.kind == CellValue::Kind::Double) return uno::Any(value.number);
        if (value.kind == CellValue::Kind::Currency) return uno::Any(0.0);
        return uno::Any(rtl::OUString());
    }
    static bool SheetHasNotes(const Reference<css::sheet::XSpreadsheet>& sheet) {
        return Reference<css::sheet::XSheetAnnotationsSupplier>(sheet, UNO_QUERY_THROW)
                   ->getAnnotations()
                   ->getCount() > 0;
    }

    void WriteCell(int row, int column, const CellValue& value) {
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
    }

    Reference<css::table::XCell> Cell(int row, int column) {
        return ActiveSheet(*office_)->getCellByPosition(column - 1, row - 1);
    }

    std::unique_ptr<Range> Wrap(const Reference<css::table::XCellRange>& range) {
        return MakeUnoRange(office_, range);
    }
    std::unique_ptr<Range> Wrap(const Reference<css::table::XCell>& cell) {
        return Wrap(Reference<css::table::XCellRange>(cell, UNO_QUERY_THROW));
    }

    std::shared_ptr<UnoOffice> office_;
};

}  // namespace

std::unique_ptr<Application> MakeUnoApplication(const Reference<uno::XComponentContext>& context,
                                                std::shared_ptr<const void> held) {
    return Uno([&] {
        auto office = std::make_shared<UnoOffice>();
        office->context = context;
        office->showWindows = OfficeShowsWindows(context);
        office->held = std::move(held);
        office->desktop = css::frame::Desktop::create(context);
        return std::unique_ptr<Application>(std::make_unique<UnoApplication>(office));
    });
}

}  // namespace txrv::office
