#include "office/excel/excel_source.h"

#include <windows.h>
// (the other Windows headers need windows.h first)
#include <objbase.h>
#include <oleauto.h>

#include <stdexcept>
#include <utility>

#include "i18n/tr.h"
#include "office/excel/alerts_mark.h"
#include "office/excel/excel_application.h"
#include "office/excel/excel_session.h"
#include "office/office_timeout.h"
#include "office/system_source.h"
#include "text/wide_text.h"

namespace txrv::office {

std::unique_ptr<ApplicationSource> MakeSystemSource() { return excel::MakeExcelSource(); }

// Excel is one process for every program of the user: a second instance is the same one.
int SystemOfficeLimit() { return 1; }

void PutBackOfficeSettings() { excel::PutBackAlertsLeftOff(); }

namespace excel {
namespace {

// The IDispatch of a newly obtained object; the object itself is let go.
IDispatch* DispatchOf(IUnknown* object) {
    IDispatch* dispatch = nullptr;
    const HRESULT result =
        object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    object->Release();
    if (FAILED(result)) throw ComError(result, L"IDispatch", {});
    return dispatch;
}

CLSID ClassOf(const std::wstring& progId) {
    CLSID id{};
    const HRESULT result = CLSIDFromProgID(progId.c_str(), &id);
    if (FAILED(result)) throw ComError(result, progId, {});
    return id;
}

class ExcelSource : public ApplicationSource {
  public:
    explicit ExcelSource(std::wstring progId) : progId_(std::move(progId)) {}

    std::unique_ptr<Application> ObtainRunning() override {
        notAnswering_.clear();
        try {
            return Obtain(
                [progId = progId_] {
                    IUnknown* running = nullptr;
                    const CLSID id = ClassOf(progId);
                    const HRESULT result = GetActiveObject(id, nullptr, &running);
                    if (FAILED(result)) throw ComError(result, progId, {});
                    return DispatchOf(running);
                },
                i18n::TrMark("Excel does not answer yet: waiting at most {1} s"));
        } catch (const OfficeNotAnswering& e) {
            notAnswering_ = e.what();
            throw;
        }
    }

    std::unique_ptr<Application> StartNew() override {
        // A second Excel beside one that does not answer would leave the user two to sort out.
        if (!notAnswering_.empty()) throw OfficeNotAnswering(notAnswering_);
        return Obtain(
            [progId = progId_] {
                IUnknown* started = nullptr;
                const CLSID id = ClassOf(progId);
                const HRESULT result = CoCreateInstance(id, nullptr, CLSCTX_LOCAL_SERVER,
                                                        IID_IUnknown,
                                                        reinterpret_cast<void**>(&started));
                if (FAILED(result)) throw ComError(result, progId, {});
                return DispatchOf(started);
            },
            i18n::TrMark("Starting Excel: waiting until it answers (at most {1} s)"));
    }

  private:
    // `waitingFor`: what the wait hook is told, a source text with the deadline's seconds.
    std::unique_ptr<Application> Obtain(std::function<IDispatch*()> obtain,
                                        const char* waitingFor) {
        std::chrono::seconds timeout{};
        try {
            timeout = OfficeTimeout();
        } catch (const std::runtime_error& e) {
            throw SpreadsheetError(e.what());
        }
        auto session = ExcelSession::Make(timeout);
        Remote application =
            session->Obtain(std::move(obtain), i18n::Tr(waitingFor, timeout.count()));
        return MakeExcelApplication(std::move(session), std::move(application));
    }

    std::wstring progId_;
    // What Excel said when it last did not answer; empty when it did.
    std::string notAnswering_;
};

}  // namespace

std::unique_ptr<ApplicationSource> MakeExcelSource(std::wstring progId) {
    return std::make_unique<ExcelSource>(std::move(progId));
}

void PutBackAlertsLeftOff(std::wstring progId) {
    if (!AlertsMarkedOff()) return;
    try {
        // Connecting puts them back (MakeExcelApplication); an Excel not running has none.
        MakeExcelSource(std::move(progId))->ObtainRunning();
    } catch (const SpreadsheetError&) {
    }
}

}  // namespace excel
}  // namespace txrv::office
