/*
 * Turns page setups and header and footer marks into properties of the page style that a sheet
 * names, reached from the document through its style families. A lasting setup writes paper, scale
 * and marks to that style, then the title rows to the sheet itself. A passing one walks the
 * sheets, saves the mark properties of each distinct style, overwrites them and writes the saved
 * ones back on destruction. Both share one band writer. Since a style can serve several sheets, a
 * change made for one shows on the others that use it.
 */
#include "office/libreoffice/uno_page_style.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XHeaderFooterContent.hpp>
#include <com/sun/star/sheet/XPrintAreas.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <set>

namespace txrv::office {
namespace {

// What a page style's header and footer are made of; kept and put back in this order, the
// switches before the contents they show.
constexpr const char* kMarkProperties[] = {"HeaderIsOn",
                                           "FooterIsOn",
                                           "HeaderIsShared",
                                           "FooterIsShared",
                                           "RightPageHeaderContent",
                                           "LeftPageHeaderContent",
                                           "RightPageFooterContent",
                                           "LeftPageFooterContent"};

rtl::OUString Ascii(const char* text) { return rtl::OUString::createFromAscii(text); }

// `>>=` writes only when the Any holds a string, so otherwise the name stays empty and the lookup
// in PageStyle is what fails.
rtl::OUString PageStyleName(const Reference<css::sheet::XSpreadsheet>& sheet) {
    rtl::OUString name;
    Reference<css::beans::XPropertySet>(sheet, UNO_QUERY_THROW)->getPropertyValue("PageStyle") >>=
        name;
    return name;
}

// Gives the document's own style object, so properties set on it change the document at once. An
// unknown name makes getByName throw.
Reference<css::beans::XPropertySet> PageStyle(const Reference<css::frame::XModel>& model,
                                              const rtl::OUString& name) {
    const Reference<css::container::XNameAccess> styles(
        Reference<css::style::XStyleFamiliesSupplier>(model, UNO_QUERY_THROW)
            ->getStyleFamilies()
            ->getByName("PageStyles"),
        UNO_QUERY_THROW);
    return Reference<css::beans::XPropertySet>(styles->getByName(name), UNO_QUERY_THROW);
}

// Writes the fields as the whole text of one part of a header or footer.
void WriteFields(const Reference<css::lang::XMultiServiceFactory>& factory,
                 const Reference<css::text::XText>& text, const std::vector<PageField>& fields) {
    // Whatever the part held goes first, so an empty list of fields leaves it empty.
    text->setString(rtl::OUString());
    const Reference<css::text::XTextCursor> cursor = text->createTextCursor();
    // The same cursor seen as a text range: moving the cursor moves the place where the next field
    // goes in.
    const Reference<css::text::XTextRange> at(cursor, UNO_QUERY_THROW);
    for (const PageField& field : fields) {
        // Each field is added after the ones before it, so the text "Page " followed by a page
        // number prints as "Page 1" on the first page.
        cursor->gotoEnd(false);
        if (field.kind == PageField::Kind::Text) {
            text->insertString(at, ToOffice(field.text), false);
            continue;
        }
        // Text was dealt with above; a kind other than PageNumber becomes the page count.
        const char* service = field.kind == PageField::Kind::PageNumber
                                  ? "com.sun.star.text.TextField.PageNumber"
                                  : "com.sun.star.text.TextField.PageCount";
        const Reference<css::text::XTextContent> content(factory->createInstance(Ascii(service)),
                                                         UNO_QUERY_THROW);
        text->insertTextContent(at, content, false);
    }
}

// Sets one header or footer of the style: shown with the band's parts when it has any, the
// same on left and right pages; switched off when it has none.
void SetBand(const Reference<css::frame::XModel>& model,
             const Reference<css::beans::XPropertySet>& style, const char* which,
             const PageBand& band) {
    const std::string name(which);  // "Header" or "Footer"
    // One part with a field is enough to show the band; the other parts are then written empty.
    const bool on = !(band.left.empty() && band.center.empty() && band.right.empty());
    style->setPropertyValue(Ascii((name + "IsOn").c_str()), uno::Any(on));
    // A band without parts is only switched off: the texts that the style held for it stay there
    // unseen.
    if (!on) return;
    style->setPropertyValue(Ascii((name + "IsShared").c_str()), uno::Any(true));
    const Reference<css::lang::XMultiServiceFactory> factory(model, UNO_QUERY_THROW);
    // Both pages are written although they are shared, so that the left pages carry the same parts
    // too. The names are put together: "RightPage", "Header" and "Content" give
    // "RightPageHeaderContent".
    for (const char* page : {"RightPage", "LeftPage"}) {
        const rtl::OUString property = Ascii((page + name + "Content").c_str());
        const Reference<css::sheet::XHeaderFooterContent> content(style->getPropertyValue(property),
                                                                  UNO_QUERY_THROW);
        WriteFields(factory, content->getLeftText(), band.left);
        WriteFields(factory, content->getCenterText(), band.center);
        WriteFields(factory, content->getRightText(), band.right);
        // The edited content reaches the style only when it is set back as the property.
        style->setPropertyValue(property, uno::Any(content));
    }
}

void SetMarks(const Reference<css::frame::XModel>& model,
              const Reference<css::beans::XPropertySet>& style, const PageMarks& marks) {
    SetBand(model, style, "Header", marks.header);
    SetBand(model, style, "Footer", marks.footer);
}

}  // namespace

void SetUnoPageSetup(const Reference<css::frame::XModel>& model,
                     const Reference<css::sheet::XSpreadsheet>& sheet, const PageSetup& setup) {
    const Reference<css::beans::XPropertySet> style = PageStyle(model, PageStyleName(sheet));
    // The paper turns with the orientation: its width and height are the style's own.
    sal_Int32 width = 0;
    sal_Int32 height = 0;
    style->getPropertyValue("Width") >>= width;
    style->getPropertyValue("Height") >>= height;
    // Swaps only when the paper lies the wrong way. Upright paper of 21000 by 29700 with landscape
    // asked gives true == true and becomes 29700 by 21000; with portrait asked it stays. Square
    // paper may be swapped, which changes nothing.
    if ((width < height) == setup.landscape) {
        style->setPropertyValue("Width", uno::Any(height));
        style->setPropertyValue("Height", uno::Any(width));
    }
    style->setPropertyValue("IsLandscape", uno::Any(setup.landscape));
    // Without fitToWidth the scale that the style already has is left alone.
    if (setup.fitToWidth) {
        // One page wide; 0 pages tall leaves the height to the rows.
        style->setPropertyValue("ScaleToPagesX", uno::Any(sal_Int16(1)));
        style->setPropertyValue("ScaleToPagesY", uno::Any(sal_Int16(0)));
    }
    SetMarks(model, style, setup.marks);
    const Reference<css::sheet::XPrintAreas> areas(sheet, UNO_QUERY_THROW);
    areas->setPrintTitleRows(setup.titleRows > 0);
    if (setup.titleRows > 0) {
        // The address of the title rows names its sheet by index, so the sheet is asked for its
        // own. Rows count from 0 and the end is included: 3 title rows are rows 0 to 2.
        const sal_Int16 index = Reference<css::sheet::XCellRangeAddressable>(sheet, UNO_QUERY_THROW)
                                    ->getRangeAddress()
                                    .Sheet;
        areas->setTitleRows(css::table::CellRangeAddress(index, 0, 0, 0, setup.titleRows - 1));
    }
}

UnoPageMarksForNow::UnoPageMarksForNow(const Reference<css::frame::XModel>& model,
                                       const PageMarks& marks) {
    const Reference<css::container::XIndexAccess> sheets(
        Reference<css::sheet::XSpreadsheetDocument>(model, UNO_QUERY_THROW)->getSheets(),
        UNO_QUERY_THROW);
    std::set<rtl::OUString> seen;
    try {
        for (sal_Int32 i = 0; i < sheets->getCount(); ++i) {
            const rtl::OUString name = PageStyleName(
                Reference<css::sheet::XSpreadsheet>(sheets->getByIndex(i), UNO_QUERY_THROW));
            // A style met again already carries the new marks. Saving it twice would put the old
            // ones back first and then the new ones over them, so with three sheets on two styles
            // just two entries are kept.
            if (!seen.insert(name).second) continue;
            const Reference<css::beans::XPropertySet> style = PageStyle(model, name);
            Kept kept{style, {}};
            for (const char* property : kMarkProperties) {
                kept.values.push_back(style->getPropertyValue(Ascii(property)));
            }
            // Kept before the first change, so that a failure halfway through SetMarks can still
            // be undone for this style.
            kept_.push_back(std::move(kept));
            SetMarks(model, style, marks);
        }
    } catch (...) {
        // A constructor that throws gets no destructor call, so the styles changed so far are put
        // back here.
        PutBack();
        throw;
    }
}

UnoPageMarksForNow::~UnoPageMarksForNow() { PutBack(); }

// Runs from the destructor, so no exception may leave it. A style that fails is given up at that
// property and the next style is still tried. Values pair with kMarkProperties by index, the order
// in which the constructor read them.
void UnoPageMarksForNow::PutBack() {
    for (const Kept& kept : kept_) {
        try {
            for (std::size_t i = 0; i < kept.values.size(); ++i) {
                kept.style->setPropertyValue(Ascii(kMarkProperties[i]), kept.values[i]);
            }
        } catch (...) {
            // The office went away or refused: the document's own are what it holds then.
        }
    }
    // With nothing kept, another call does nothing.
    kept_.clear();
}

}  // namespace txrv::office
