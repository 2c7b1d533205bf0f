/*
 * Makes one late-bound automation call. Invoke resolves the member's name to an id, lays out the
 * arguments, chooses flags by the kind of call and returns the answer; a failure at either step
 * becomes a ComError, with TakeDescription supplying the component's own text when it raised an
 * exception.
 */
#include "office/excel/dispatch_call.h"

#include <windows.h>
// (the other Windows headers need windows.h first)
#include <oleauto.h>

#include <algorithm>

namespace txrv::office::excel {
namespace {

// Member names are the English ones; the user's locale would make Excel look them up in
// its own language.
constexpr LCID kEnglish = 1033;

// A component may put off filling in its texts, so the deferred call has to come before they are
// read. The three strings belong to the caller and are freed here, which leaves their pointers in
// info unusable afterwards.
std::wstring TakeDescription(EXCEPINFO& info) {
    if (info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
    std::wstring text = info.bstrDescription ? info.bstrDescription : L"";
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
    return text;
}

}  // namespace

// what() is the same for every rejection; the details are in member() and description().
ComError::ComError(HRESULT result, std::wstring member, std::wstring description)
    : std::runtime_error("automation call rejected"),
      result_(result),
      member_(std::move(member)),
      description_(std::move(description)) {}

Variant Invoke(IDispatch& object, const DispatchCall& call) {
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(call.member.c_str());
    HRESULT result = object.GetIDsOfNames(IID_NULL, &name, 1, kEnglish, &id);
    if (FAILED(result)) throw ComError(result, call.member, {});

    std::vector<VARIANTARG> reversed;
    reversed.reserve(call.arguments.size());
    for (auto it = call.arguments.rbegin(); it != call.arguments.rend(); ++it) {
        reversed.push_back(**it);  // shallow: the arguments own their values
    }
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{};
    parameters.rgvarg = reversed.empty() ? nullptr : reversed.data();
    parameters.cArgs = static_cast<UINT>(reversed.size());
    WORD flags = DISPATCH_METHOD;
    if (call.kind == CallKind::Read) flags = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    if (call.kind == CallKind::Put) {
        flags = DISPATCH_PROPERTYPUT;
        // Named arguments come first in rgvarg. The reversal has already placed the value, written
        // last, at index 0, so one named id covers it and any earlier arguments stay positional.
        parameters.rgdispidNamedArgs = &named;
        parameters.cNamedArgs = 1;
    }
    Variant answer;
    EXCEPINFO info{};
    UINT wrongArgument = 0;
    result =
        object.Invoke(id, IID_NULL, kEnglish, flags, &parameters,
                      call.kind == CallKind::Put ? nullptr : answer.get(), &info, &wrongArgument);
    if (result == DISP_E_EXCEPTION) {
        // scode may be left zero, and DISP_E_EXCEPTION is then reported instead of a code that
        // reads as success.
        const HRESULT code = info.scode != 0 ? info.scode : result;
        throw ComError(code, call.member, TakeDescription(info));
    }
    if (FAILED(result)) throw ComError(result, call.member, {});
    return answer;
}

}  // namespace txrv::office::excel
