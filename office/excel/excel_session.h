#pragma once

// One connection to Excel: the worker that makes its calls, the deadline of each call, busy
// retries, and the translation of what Excel rejects into SpreadsheetError. Objects of the
// connection are held as RemoteObject, released on the worker when the last holder lets go.

#include <windows.h>
// (the other Windows headers need windows.h first)
#include <oaidl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "office/excel/com_worker.h"
#include "office/excel/dispatch_call.h"
#include "office/excel/variant.h"

namespace txrv::office::excel {

class ExcelSession;

// Why Excel turned a call away for now, if it did.
enum class Busy {
    No,
    Dialog,   // a dialog or its own work keeps it busy
    Editing,  // the user is editing a cell: some calls get a generic failure then
};
// One reference to an object of Excel.
class RemoteObject {
  public:
    RemoteObject(std::shared_ptr<ExcelSession> session, IDispatch* object);
    ~RemoteObject();
    RemoteObject(const RemoteObject&) = delete;
    RemoteObject& operator=(const RemoteObject&) = delete;
    IDispatch* get() const { return object_; }

  private:
    std::shared_ptr<ExcelSession> session_;
    IDispatch* object_;  // owned: one reference
};
using Remote = std::shared_ptr<RemoteObject>;

// What a call gave: a value, or an object of Excel.
struct Answer {
    Variant value;  // holds no interface
    Remote object;  // set when the call gave an object
};

class ExcelSession : public std::enable_shared_from_this<ExcelSession> {
  public:
    // A call waits at most `timeout`, busy retries included.
    static std::shared_ptr<ExcelSession> Make(std::chrono::seconds timeout);

    // The application object, got on the worker (`obtain` gives one reference or throws
    // ComError); `waitingFor` is what the wait hook is told while it takes long.
    Remote Obtain(std::function<IDispatch*()> obtain, const std::string& waitingFor);

    Answer Perform(const Remote& object, DispatchCall call);
    Variant Read(const Remote& object, const wchar_t* member, std::vector<Variant> arguments = {});
    Remote ReadObject(const Remote& object, const wchar_t* member,
                      std::vector<Variant> arguments = {});
    Answer Call(const Remote& object, const wchar_t* member, std::vector<Variant> arguments = {});
    void Put(const Remote& object, const wchar_t* member, std::vector<Variant> arguments);

    // Let go of an object on the worker.
    void Release(IDispatch* object);

    std::chrono::seconds Timeout() const { return timeout_; }

  private:
    explicit ExcelSession(std::chrono::seconds timeout) : timeout_(timeout) {}
    // Runs the work on the worker within the deadline, retrying while Excel says it is busy
    // (`member`'s call: edit mode's answer counts as busy), telling the wait hook meanwhile.
    void OnWorker(const std::function<void()>& work, const std::wstring& member,
                  const std::string& waitingFor, bool mayMeetEditMode);
    [[noreturn]] void ThrowNotAnswering();
    [[noreturn]] void ThrowStaysBusy(Busy busy, const std::wstring& member);

    std::chrono::seconds timeout_;
    ComWorker worker_;
};

// Whether Excel turned the call away because it is busy; E_FAIL counts as a cell being edited
// only for the calls that may meet edit mode.
Busy BusyReason(HRESULT result, bool mayMeetEditMode);

}  // namespace txrv::office::excel
