#include "office/excel/excel_source.h"

#include <windows.h>
// (the other Windows headers need windows.h first)
#include <objbase.h>
#include <oleauto.h>

#include <stdexcept>
#include <utility>

#include "i18n/tr.h"
#include "office/excel/excel_application.h"
#include "office/excel/excel_session.h"
#include "office/office_timeout.h"
#include "office/system_source.h"
#include "text/wide_text.h"

namespace txrv::office {

std::unique_ptr<ApplicationSource> MakeSystemSource() { return excel::MakeExcelSource(); }

// Excel is one process for every program of the user: a second instance is the same one.
int SystemOfficeLimit() { return 1; }

// Excel's calls wait on a worker of their own under the deadline and tell nobody meanwhile.
void SetOfficeWaitHook(OfficeWaitHook) {}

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
            return Obtain([progId = progId_] {
                IUnknown* running = nullptr;
                const CLSID id = ClassOf(progId);
                const HRESULT result = GetActiveObject(id, nullptr, &running);
                if (FAILED(result)) throw ComError(result, progId, {});
                return DispatchOf(running);
            });
        } catch (const OfficeNotAnswering& e) {
            notAnswering_ = e.what();
            throw;
        }
    }

    std::unique_ptr<Application> StartNew() override {
        // A second Excel beside one that does not answer would leave the user two to sort out.
        if (!notAnswering_.empty()) throw OfficeNotAnswering(notAnswering_);
        return Obtain([progId = progId_] {
            IUnknown* started = nullptr;
            const CLSID id = ClassOf(progId);
            const HRESULT result = CoCreateInstance(id, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                                    reinterpret_cast<void**>(&started));
            if (FAILED(result)) throw ComError(result, progId, {});
            return DispatchOf(started);
        });
    }

  private:
    std::unique_ptr<Application> Obtain(std::function<IDispatch*()> obtain) {
        std::chrono::seconds timeout{};
        try {
            timeout = OfficeTimeout();
        } catch (const std::runtime_error& e) {
            throw SpreadsheetError(e.what());
        }
        auto session = ExcelSession::Make(timeout);
        Remote application = session->Obtain(std::move(obtain));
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

}  // namespace excel
}  // namespace txrv::office
