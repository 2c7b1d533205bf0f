/*
 * Writes a sheet's print settings through its PageSetup object and turns page fields into Excel's
 * header and footer codes. The lasting setup and the temporary marks both end in SetMarks, which
 * converts the six parts and puts them one by one. For the temporary marks each sheet's own parts
 * are read first and kept, then written back by the destructor, or by the constructor itself when
 * it fails.
 */
#include "office/excel/excel_page_setup.h"

namespace txrv::office::excel {
namespace {

constexpr long kPortrait = 1;   // xlPortrait
constexpr long kLandscape = 2;  // xlLandscape

// The six parts of a header and footer, as PageSetup names them.
constexpr const wchar_t* kParts[] = {L"LeftHeader", L"CenterHeader", L"RightHeader",
                                     L"LeftFooter", L"CenterFooter", L"RightFooter"};

void SetMarks(ExcelState& state, const Remote& pageSetup, const PageMarks& marks) {
    // The order must match kParts index by index: a swapped pair would put a text in the wrong
    // place without an error.
    const std::vector<PageField>* parts[] = {&marks.header.left,   &marks.header.center,
                                             &marks.header.right,  &marks.footer.left,
                                             &marks.footer.center, &marks.footer.right};
    for (int i = 0; i < 6; ++i) {
        state.Put(pageSetup, kParts[i], {Variant::Text(ExcelPageText(*parts[i]))});
    }
}

}  // namespace

std::string ExcelPageText(const std::vector<PageField>& fields) {
    std::string text;
    for (const PageField& field : fields) {
        switch (field.kind) {
            case PageField::Kind::Text:
                // A lone "&" would start a code: "R&D" goes out as "R&&D", and a typed "&P" stays
                // text.
                for (const char c : field.text) text += c == '&' ? "&&" : std::string(1, c);
                break;
            case PageField::Kind::PageNumber:
                text += "&P";
                break;
            case PageField::Kind::PageCount:
                text += "&N";
                break;
        }
    }
    return text;
}

void SetExcelPageSetup(ExcelState& state, const Remote& sheet, const PageSetup& setup) {
    const Remote pageSetup = state.ReadObject(sheet, L"PageSetup");
    state.Put(pageSetup, L"Orientation", {Variant::Int(setup.landscape ? kLandscape : kPortrait)});
    // Without the fit, the sheet's own scale is left as it is.
    if (setup.fitToWidth) {
        // The fit holds only with Zoom off; FitToPagesTall off leaves the height to the rows.
        state.Put(pageSetup, L"Zoom", {Variant::Bool(false)});
        state.Put(pageSetup, L"FitToPagesWide", {Variant::Int(1)});
        state.Put(pageSetup, L"FitToPagesTall", {Variant::Bool(false)});
    }
    // Three title rows give "$1:$3"; zero or less gives an empty text.
    state.Put(pageSetup, L"PrintTitleRows",
              {Variant::Text(setup.titleRows > 0 ? "$1:$" + std::to_string(setup.titleRows)
                                                 : std::string())});
    SetMarks(state, pageSetup, setup.marks);
}

ExcelPageMarksForNow::ExcelPageMarksForNow(ExcelState& state, const Remote& workbook,
                                           const PageMarks& marks)
    : state_(state) {
    // A constructor that throws gets no destructor call, so the sheets changed so far are put back
    // here.
    try {
        const Remote sheets = state.ReadObject(workbook, L"Worksheets");
        const long count = NumberOf(*state.Read(sheets, L"Count"), L"Count");
        for (long i = 1; i <= count; ++i) {
            Kept kept{state.ReadObject(state.ReadObject(sheets, L"Item", {Variant::Int(i)}),
                                       L"PageSetup"),
                      {}};
            for (const wchar_t* part : kParts)
                kept.parts.push_back(state.Read(kept.pageSetup, part));
            // Kept before the first write, so that a failure halfway through SetMarks still
            // restores this sheet.
            kept_.push_back(std::move(kept));
            SetMarks(state, kept_.back().pageSetup, marks);
        }
    } catch (...) {
        PutBack();
        throw;
    }
}

ExcelPageMarksForNow::~ExcelPageMarksForNow() { PutBack(); }

void ExcelPageMarksForNow::PutBack() {
    for (const Kept& kept : kept_) {
        // One try for each sheet: a failure skips the rest of that sheet but not the next ones,
        // and does not leave the destructor.
        try {
            for (std::size_t i = 0; i < kept.parts.size(); ++i) {
                // The values go back as read; ExcelPageText would double the "&" of their codes.
                state_.Put(kept.pageSetup, kParts[i], {kept.parts[i]});
            }
        } catch (...) {
            // Excel went away or refused: the workbook's own are what it holds then.
        }
    }
    kept_.clear();
}

}  // namespace txrv::office::excel
