#pragma once

// One late-bound call of an automation object's member by name, in the calling thread.

#include <windows.h>
// (the other Windows headers need windows.h first)
#include <oaidl.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "office/excel/variant.h"

namespace txrv::office::excel {

// How a member is called.
enum class CallKind {
    Read,    // no value put: as method or property get, whichever the member accepts
    Method,  // a method
    Put,     // a property put; the last argument is the value put
};

struct DispatchCall {
    std::wstring member;
    CallKind kind = CallKind::Read;
    std::vector<Variant> arguments;  // in the order a script writes them
};

// A call the component rejected: its HRESULT and the component's own description (wide, as
// the component gave it; empty when it gave none).
class ComError : public std::runtime_error {
  public:
    ComError(HRESULT result, std::wstring member, std::wstring description);
    HRESULT result() const { return result_; }
    const std::wstring& member() const { return member_; }
    const std::wstring& description() const { return description_; }

  private:
    HRESULT result_;
    std::wstring member_;
    std::wstring description_;
};

// Looks the member up by name (in English, locale 1033, whatever the user's language) and
// calls it; the arguments are handed over last first, as IDispatch wants them, and a put
// names its value DISPID_PROPERTYPUT. Throws ComError.
Variant Invoke(IDispatch& object, const DispatchCall& call);

}  // namespace txrv::office::excel
