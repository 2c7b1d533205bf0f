#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XMacroExpander.hpp>
#include <com/sun/star/util/theMacroExpander.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <memory>
#include <string>
#include <utility>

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
