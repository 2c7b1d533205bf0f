#pragma once

// How a sheet prints, through its page style: the orientation, the scale, the rows repeated
// on every page, the header and the footer. For the UNO objects of one application only.

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <vector>

#include "office/libreoffice/uno_objects.h"
#include "office/spreadsheet.h"

namespace txrv::office {

// Sets how the sheet prints: on its page style all but the title rows, which are the sheet's.
void SetUnoPageSetup(const Reference<css::frame::XModel>& model,
                     const Reference<css::sheet::XSpreadsheet>& sheet, const PageSetup& setup);

// The header and footer of every page style the document's sheets print with, set to the
// marks for as long as it lives and put back as they were after.
class UnoPageMarksForNow {
  public:
    UnoPageMarksForNow(const Reference<css::frame::XModel>& model, const PageMarks& marks);
    ~UnoPageMarksForNow();
    UnoPageMarksForNow(const UnoPageMarksForNow&) = delete;
    UnoPageMarksForNow& operator=(const UnoPageMarksForNow&) = delete;

  private:
    void PutBack();

    struct Kept {
        Reference<css::beans::XPropertySet> style;
        std::vector<uno::Any> values;  // the header's and footer's properties, as they were
    };
    std::vector<Kept> kept_;
};

}  // namespace txrv::office
