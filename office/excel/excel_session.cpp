#include "office/excel/excel_session.h"

#include <windows.h>
// (the other Windows headers need windows.h first)
#include <winerror.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <thread>
#include <utility>

#include "i18n/tr.h"
#include "office/spreadsheet.h"
#include "text/wide_text.h"

namespace txrv::office::excel {
namespace {

// The automation objects that Excel has let go of or that went with its process.
bool IsGone(HRESULT result) {
    return result == RPC_E_DISCONNECTED || result == HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE) ||
           result == HRESULT_FROM_WIN32(RPC_S_CALL_FAILED) || result == CO_E_OBJNOTCONNECTED ||
           result == RPC_E_SERVERFAULT;
}

std::string Hex(HRESULT result) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
    return text;
}

// What Excel said, in its own words where it gave any.
SpreadsheetError Translate(const ComError& error) {
    const std::string member = WideToWindows1250(error.member());
    std::string said = WideToWindows1250(error.description());
    if (said.empty())
        said = i18n::Tr("Excel rejected {1} (error {2})", member, Hex(error.result()));
    if (IsGone(error.result())) {
        return SpreadsheetError(i18n::Tr("Excel or the workbook was closed meanwhile ({1})", said));
    }
    return SpreadsheetError(said);
}

}  // namespace

bool IsBusy(HRESULT result) {
    return result == RPC_E_CALL_REJECTED || result == RPC_E_SERVERCALL_RETRYLATER;
}

RemoteObject::RemoteObject(std::shared_ptr<ExcelSession> session, IDispatch* object)
    : session_(std::move(session)), object_(object) {}

RemoteObject::~RemoteObject() {
    if (object_) session_->Release(object_);
}

std::shared_ptr<ExcelSession> ExcelSession::Make(std::chrono::seconds timeout) {
    return std::shared_ptr<ExcelSession>(new ExcelSession(timeout));
}

void ExcelSession::Release(IDispatch* object) {
    worker_.Post([object] { object->Release(); });
}

void ExcelSession::ThrowNotAnswering() {
    throw OfficeNotAnswering(i18n::Tr(
        "Excel does not answer: no reply within {1} s (TXRV_OFFICE_TIMEOUT). It may be busy, "
        "showing a dialog or stopped: close its dialogs and run again; if it stays frozen, end "
        "it (the process EXCEL.EXE) and the next run starts a new one",
        timeout_.count()));
}

void ExcelSession::OnWorker(const std::function<void()>& work, const std::wstring& member) {
    if (worker_.Abandoned()) ThrowNotAnswering();
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    auto pause = std::chrono::milliseconds(10);
    for (;;) {
        auto failure = std::make_shared<std::exception_ptr>();
        const bool ended = worker_.Run(
            [work, failure] {
                try {
                    work();
                } catch (...) {
                    *failure = std::current_exception();
                }
            },
            deadline);
        if (!ended) ThrowNotAnswering();
        if (!*failure) return;
        try {
            std::rethrow_exception(*failure);
        } catch (const ComError& error) {
            if (!IsBusy(error.result())) throw Translate(error);
        }
        // Excel turned the call away while a dialog or an edited cell keeps it busy: asked
        // again a little later, until the deadline.
        if (std::chrono::steady_clock::now() + pause >= deadline) {
            throw OfficeNotAnswering(i18n::Tr(
                "Excel stays busy and did not take the call {1} within {2} s "
                "(TXRV_OFFICE_TIMEOUT): finish editing the cell or close the dialog in Excel, "
                "then run again",
                WideToWindows1250(member), timeout_.count()));
        }
        std::this_thread::sleep_for(pause);
        pause = std::min<std::chrono::milliseconds>(pause * 2, std::chrono::milliseconds(200));
    }
}

Remote ExcelSession::Obtain(std::function<IDispatch*()> obtain) {
    auto slot = std::make_shared<IDispatch*>(nullptr);
    auto self = shared_from_this();
    OnWorker([obtain, slot] { *slot = obtain(); }, L"Excel.Application");
    return std::make_shared<RemoteObject>(self, *slot);
}

Answer ExcelSession::Perform(const Remote& object, DispatchCall call) {
    auto slot = std::make_shared<Answer>();
    auto self = shared_from_this();
    const std::wstring member = call.member;
    // The job holds the object and the arguments itself: a job left behind at the deadline
    // outlives this call.
    OnWorker(
        [object, self, slot, call = std::make_shared<DispatchCall>(std::move(call))] {
            Variant value = Invoke(*object->get(), *call);
            if (value->vt == VT_DISPATCH && value->pdispVal) {
                VARIANT raw = value.Detach();
                slot->object = std::make_shared<RemoteObject>(self, raw.pdispVal);
            } else if (value->vt == VT_UNKNOWN || value->vt == VT_DISPATCH) {
                value = Variant();  // nothing the program reads
            }
            slot->value = std::move(value);
        },
        member);
    return std::move(*slot);
}

Variant ExcelSession::Read(const Remote& object, const wchar_t* member,
                           std::vector<Variant> arguments) {
    return Perform(object, {member, CallKind::Read, std::move(arguments)}).value;
}

Remote ExcelSession::ReadObject(const Remote& object, const wchar_t* member,
                                std::vector<Variant> arguments) {
    Answer answer = Perform(object, {member, CallKind::Read, std::move(arguments)});
    if (!answer.object) {
        throw SpreadsheetError(i18n::Tr("Excel gave no object for {1}", WideToWindows1250(member)));
    }
    return answer.object;
}

Answer ExcelSession::Call(const Remote& object, const wchar_t* member,
                          std::vector<Variant> arguments) {
    return Perform(object, {member, CallKind::Method, std::move(arguments)});
}

void ExcelSession::Put(const Remote& object, const wchar_t* member,
                       std::vector<Variant> arguments) {
    Perform(object, {member, CallKind::Put, std::move(arguments)});
}

}  // namespace txrv::office::excel
