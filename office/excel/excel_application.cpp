/*
 * Carries out the Application interface through calls on Excel's application object.
 * ExcelApplication and the ranges and workbooks it makes are given one shared ExcelState, which
 * passes reads straight to the session but drops the block of cells read ahead before a call or
 * put. MakeExcelApplication fills that state and first turns alerts back on where a mark shows
 * they were left off; AlertsOff sets and clears that mark around its own lifetime.
 */
#include "office/excel/excel_application.h"

#include <windows.h>
// (the other Windows headers need windows.h first)
#include <oleauto.h>

#include <utility>

#include "i18n/tr.h"
#include "office/excel/alerts_mark.h"
#include "office/excel/excel_objects.h"
#include "office/excel/excel_page_setup.h"
#include "text/wide_text.h"

namespace txrv::office::excel {

Variant ExcelState::Read(const Remote& object, const wchar_t* member,
                         std::vector<Variant> arguments) {
    // The block read ahead survives this, so a member that changes cells or the active sheet must
    // go through Call or Put instead.
    return session->Read(object, member, std::move(arguments));
}

Remote ExcelState::ReadObject(const Remote& object, const wchar_t* member,
                              std::vector<Variant> arguments) {
    return session->ReadObject(object, member, std::move(arguments));
}

Answer ExcelState::Call(const Remote& object, const wchar_t* member,
                        std::vector<Variant> arguments) {
    // Dropped before the call, not after: a call that throws may still have changed cells.
    block = {};
    return session->Call(object, member, std::move(arguments));
}

void ExcelState::Put(const Remote& object, const wchar_t* member, std::vector<Variant> arguments) {
    block = {};
    session->Put(object, member, std::move(arguments));
}

long NumberOf(const VARIANT& value, const wchar_t* member) {
    VARIANT number;
    VariantInit(&number);
    if (FAILED(VariantChangeTypeEx(&number, const_cast<VARIANT*>(&value), 1033, 0, VT_I4))) {
        throw SpreadsheetError(
            i18n::Tr("Excel gave no whole number for {1}", WideToWindows1250(member)));
    }
    return number.lVal;
}

AlertsOff::AlertsOff(ExcelState& state) : state_(state) {
    const Variant was = state_.Read(state_.application, L"DisplayAlerts");
    // An answer that is not a boolean counts as on, so the alerts end up on. A nested AlertsOff
    // reads False, leaves the mark alone and puts False back; the outer one restores True.
    was_ = was->vt != VT_BOOL || was->boolVal != VARIANT_FALSE;
    // The mark must exist before the put: if Excel carries out the put but the answer never comes,
    // the constructor throws, the destructor does not run, and only the mark tells a later run.
    if (was_) MarkAlertsOff();
    state_.Put(state_.application, L"DisplayAlerts", {Variant::Bool(false)});
}

AlertsOff::~AlertsOff() {
    try {
        state_.Put(state_.application, L"DisplayAlerts", {Variant::Bool(was_)});
        // Reached only once Excel has taken the put; removing the mark earlier would lose it when
        // the put fails.
        if (was_) UnmarkAlertsOff();
    } catch (...) {
        // Excel went away or stopped answering; what the caller is told says so already, and
        // the mark stays for a later run.
    }
}

namespace {

// A run of ours left Excel's alerts off (its call was left unanswered): they go back on.
void PutBackAlertsLeftOff(ExcelState& state) {
    // Without a mark, the alerts may be off by someone else's choice, so they are not touched.
    if (!AlertsMarkedOff()) return;
    try {
        state.Put(state.application, L"DisplayAlerts", {Variant::Bool(true)});
        UnmarkAlertsOff();
    } catch (const OfficeNotAnswering&) {
        // An Excel that does not answer stops MakeExcelApplication, while a mere refusal lets it
        // go on.
        throw;
    } catch (const SpreadsheetError&) {
        // Refused now; the mark stays for the next run.
    }
}

}  // namespace

namespace {

class ExcelApplication : public Application {
  public:
    explicit ExcelApplication(std::shared_ptr<ExcelState> state) : state_(std::move(state)) {}

    void SetVisible(bool visible) override {
        state_->Put(App(), L"Visible", {Variant::Bool(visible)});
    }

    // Excel shows its workbooks on the user's screen.
    bool ShowsWindows() override { return true; }
    std::string OfficeName() override { return "Excel"; }

    void SetScreenUpdating(bool updating) override {
        state_->Put(App(), L"ScreenUpdating", {Variant::Bool(updating)});
    }

    std::unique_ptr<Workbooks> GetWorkbooks() override { return MakeExcelWorkbooks(state_); }

    std::unique_ptr<Range> Cells(int row, int column) override {
        return MakeExcelCell(state_, row, column);
    }

    void SetCell(int row, int column, const CellValue& value) override {
        Variant put;
        switch (value.kind) {
            case CellValue::Kind::Text:
                put = Variant::Text(value.text);
                break;
            case CellValue::Kind::TextByReference:
                put = Variant::TextByReference(value.text);
                break;
            case CellValue::Kind::Double:
                put = Variant::Double(value.number);
                break;
            case CellValue::Kind::Currency:
                put = Variant::CurrencyZero();
                break;
        }
        // The object model's own form: the cell, then its value (Application.Cells takes no put).
        const Remote cell =
            state_->ReadObject(App(), L"Cells", {Variant::Int(row), Variant::Int(column)});
        // Going through the state also drops the block read ahead, which could still hold this
        // cell's old text.
        state_->Put(cell, L"Value", {std::move(put)});
    }

    std::unique_ptr<Range> AllCells() override { return Wrap(state_->ReadObject(App(), L"Cells")); }

    std::unique_ptr<Range> GetRange(const std::string& address) override {
        return Wrap(state_->ReadObject(App(), L"Range", {Variant::Text(address)}));
    }

    std::unique_ptr<Range> Columns(const std::string& address) override {
        return Wrap(state_->ReadObject(App(), L"Columns", {Variant::Text(address)}));
    }

    std::unique_ptr<Range> Selection() override {
        return Wrap(state_->ReadObject(App(), L"Selection"));
    }

    // The name goes to whichever sheet is active at the time of the call, as does the page setup
    // below, so the intended sheet has to be activated first.
    void SetSheetName(const std::string& name) override {
        state_->Put(state_->ReadObject(App(), L"ActiveSheet"), L"Name", {Variant::Text(name)});
    }

    void SetPageSetup(const PageSetup& setup) override {
        SetExcelPageSetup(*state_, state_->ReadObject(App(), L"ActiveSheet"), setup);
    }

    int LastUsedRow() override {
        const Remote used =
            state_->ReadObject(state_->ReadObject(App(), L"ActiveSheet"), L"UsedRange");
        const long first = NumberOf(*state_->Read(used, L"Row"), L"Row");
        const long rows =
            NumberOf(*state_->Read(state_->ReadObject(used, L"Rows"), L"Count"), L"Count");
        // The used range need not begin at row 1: a first row of 3 with 5 rows ends at 3 + 5 - 1 =
        // 7.
        const long last = first + rows - 1;
        // An empty sheet's used range is its first cell, empty.
        if (last == 1 && NumberOf(*state_->Read(used, L"Count"), L"Count") == 1) {
            // A single used cell in row 1 may also be filled, and the answer is then 1; only an
            // empty one gives 0.
            const Variant value = state_->Read(used, kPlainValue);
            if (value->vt == VT_EMPTY) return 0;
        }
        return static_cast<int>(last);
    }

  private:
    const Remote& App() { return state_->application; }
    std::unique_ptr<Range> Wrap(Remote range) { return MakeExcelRange(state_, std::move(range)); }

    std::shared_ptr<ExcelState> state_;
};

}  // namespace

std::unique_ptr<Application> MakeExcelApplication(std::shared_ptr<ExcelSession> session,
                                                  Remote application) {
    auto state = std::make_shared<ExcelState>();
    state->session = std::move(session);
    state->application = std::move(application);
    // Needs session and application set, since it puts through both. It has to come before any
    // AlertsOff, which would otherwise take the leftover False for the setting to restore and keep
    // the alerts off.
    PutBackAlertsLeftOff(*state);
    return std::make_unique<ExcelApplication>(std::move(state));
}

}  // namespace txrv::office::excel
