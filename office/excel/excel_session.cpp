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
#include "office/system_source.h"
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
    // No class of that name: Excel is not on this computer, which is no refusal of Excel's.
    if (error.result() == CO_E_CLASSSTRING || error.result() == REGDB_E_CLASSNOTREG) {
        return SpreadsheetError(i18n::Tr("Excel is not installed"));
    }
    const std::string member = WideToWindows1250(error.member());
    std::string said = WideToWindows1250(error.description());
    if (said.empty())
        said = i18n::Tr("Excel rejected {1} (error {2})", member, Hex(error.result()));
    if (IsGone(error.result())) {
        return SpreadsheetError(i18n::Tr("Excel or the workbook was closed meanwhile ({1})", said));
    }
    return SpreadsheetError(said);
}

OfficeWaitHook& WaitHook() {
    static OfficeWaitHook hook;
    return hook;
}

[[noreturn]] void ThrowGivenUp() {
    throw OfficeNotAnswering(i18n::Tr("The wait for Excel was given up"));
}

// What the wait hook is told while a call waits: nothing for a call that ends soon (a caption
// changed for every call would flicker), then the wait's words, again each time it is asked;
// "" once it is over, when anything was told.
class OfficeWait {
  public:
    explicit OfficeWait(OfficeWaitHook hook)
        : hook_(std::move(hook)), start_(std::chrono::steady_clock::now()) {}
    ~OfficeWait() {
        if (!told_) return;
        try {
            hook_("");
        } catch (...) {
            // The wait is over either way; what the call ends with is told by the caller.
        }
    }
    OfficeWait(const OfficeWait&) = delete;
    OfficeWait& operator=(const OfficeWait&) = delete;

    // False when the hook gave the wait up.
    bool Tell(const std::string& waitingFor) {
        constexpr auto kQuietFor = std::chrono::milliseconds(200);
        if (!hook_ || std::chrono::steady_clock::now() - start_ < kQuietFor) return true;
        told_ = true;
        return hook_(waitingFor);
    }

    // Waits `pause`, telling the hook meanwhile; false when it gave the wait up.
    bool Pause(std::chrono::milliseconds pause, const std::string& waitingFor) {
        constexpr auto kSlice = std::chrono::milliseconds(40);
        const auto until = std::chrono::steady_clock::now() + pause;
        for (auto now = std::chrono::steady_clock::now(); now < until;
             now = std::chrono::steady_clock::now()) {
            if (!Tell(waitingFor)) return false;
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                kSlice, until - now));
        }
        return true;
    }

  private:
    OfficeWaitHook hook_;
    std::chrono::steady_clock::time_point start_;
    bool told_ = false;
};

}  // namespace

Busy BusyReason(HRESULT result, bool mayMeetEditMode) {
    if (result == RPC_E_CALL_REJECTED || result == RPC_E_SERVERCALL_RETRYLATER) return Busy::Dialog;
    if (result == E_FAIL && mayMeetEditMode) return Busy::Editing;
    return Busy::No;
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

void ExcelSession::OnWorker(const std::function<void()>& work, const std::wstring& member,
                            const std::string& waitingFor, bool mayMeetEditMode) {
    constexpr auto kRetryGrace = std::chrono::seconds(2);
    if (worker_.Abandoned()) ThrowNotAnswering();
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    OfficeWait wait(WaitHook());
    auto pause = std::chrono::milliseconds(10);
    Busy busy = Busy::No;  // why Excel turned the call away last
    for (;;) {
        auto failure = std::make_shared<std::exception_ptr>();
        const ComWorker::Ending ended = worker_.Run(
            [work, failure] {
                try {
                    work();
                } catch (...) {
                    *failure = std::current_exception();
                }
            },
            // Excel that answered "busy" answers: a call asked again just before the deadline
            // is given a moment beyond it rather than left behind with the worker.
            busy == Busy::No ? deadline : deadline + kRetryGrace,
            [&] { return wait.Tell(waitingFor); });
        if (ended == ComWorker::Ending::GivenUp) ThrowGivenUp();
        if (ended == ComWorker::Ending::Overran) ThrowNotAnswering();
        if (!*failure) return;
        try {
            std::rethrow_exception(*failure);
        } catch (const ComError& error) {
            busy = BusyReason(error.result(), mayMeetEditMode);
            if (busy == Busy::No) throw Translate(error);
        }
        // Excel turned the call away while a dialog or an edited cell keeps it busy: asked
        // again a little later, until the deadline.
        if (std::chrono::steady_clock::now() + pause >= deadline) ThrowStaysBusy(busy, member);
        const std::string seconds = std::to_string(timeout_.count());
        const std::string busyWait =
            busy == Busy::Editing
                ? i18n::Tr("{1}: waiting until you finish editing it (at most {2} s)",
                           i18n::Tr(kEditingCellText), seconds)
                : i18n::Tr("Excel is busy (a dialog open in it?): waiting until it takes the "
                           "call (at most {1} s)",
                           seconds);
        if (!wait.Pause(pause, busyWait)) ThrowGivenUp();
        pause = std::min<std::chrono::milliseconds>(pause * 2, std::chrono::milliseconds(200));
    }
}

void ExcelSession::ThrowStaysBusy(Busy busy, const std::wstring& member) {
    const std::string seconds = std::to_string(timeout_.count());
    if (busy == Busy::Editing) {
        throw OfficeNotAnswering(
            i18n::Tr("{1}: Excel did not take the call {2} within {3} s (TXRV_OFFICE_TIMEOUT); "
                     "finish editing the cell (Enter or Esc in Excel), then run again",
                     i18n::Tr(kEditingCellText), WideToWindows1250(member), seconds));
    }
    throw OfficeNotAnswering(
        i18n::Tr("Excel stays busy and did not take the call {1} within {2} s "
                 "(TXRV_OFFICE_TIMEOUT): finish editing the cell or close the dialog in Excel, "
                 "then run again",
                 WideToWindows1250(member), seconds));
}

Remote ExcelSession::Obtain(std::function<IDispatch*()> obtain, const std::string& waitingFor) {
    auto slot = std::make_shared<IDispatch*>(nullptr);
    auto self = shared_from_this();
    OnWorker([obtain, slot] { *slot = obtain(); }, L"Excel.Application", waitingFor, false);
    return std::make_shared<RemoteObject>(self, *slot);
}

Answer ExcelSession::Perform(const Remote& object, DispatchCall call) {
    auto slot = std::make_shared<Answer>();
    auto self = shared_from_this();
    const std::wstring member = call.member;
    const std::string waitingFor =
        i18n::Tr("Excel does not answer yet ({1}): waiting at most {2} s",
                 WideToWindows1250(member), timeout_.count());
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
        member, waitingFor, true);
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

namespace txrv::office {

// Every wait of an Excel call tells it (see OfficeWait).
void SetOfficeWaitHook(OfficeWaitHook onWait) { excel::WaitHook() = std::move(onWait); }

}  // namespace txrv::office
