#pragma once

// A deadline on every call to the office. The office is another process: stopped, frozen or
// showing a dialog nobody sees, it would keep a call waiting for ever. One watchdog thread
// drops the connection when a call overruns, which makes the waiting call fail at once.
// The deadline is OfficeTimeout() (office_process.h), read once per process.

#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/Reference.hxx>

namespace txrv::office {

// The connection (the UNO bridge) that the watchdog drops: the latest one made to this
// thread's office (CurrentOfficeNumber()), as long as anything still uses it.
void WatchConnection(
    const com::sun::star::uno::Reference<com::sun::star::lang::XComponent>& bridge);

// Watches the office calls made during its life: past OfficeTimeout() from the start of the
// outermost one, the watched connection of this thread's office is disposed. Nested watches count as the outermost.
class OfficeCall {
  public:
    OfficeCall();
    ~OfficeCall();
    OfficeCall(const OfficeCall&) = delete;
    OfficeCall& operator=(const OfficeCall&) = delete;

    // True when the deadline passed during this call and the connection was dropped; a call
    // that failed then failed for that reason.
    bool Overran() const;
};

// The SpreadsheetError to throw for a call that overran.
[[noreturn]] void ThrowOfficeNotAnswering();

}  // namespace txrv::office
