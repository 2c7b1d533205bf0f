#pragma once

// The UNO connection to the office on this user's pipe.

#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>

namespace txrv::office {

// The office's component context over the pipe; throws SpreadsheetError when no office
// listens there. Bootstraps the local UNO environment on first use.
com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> ConnectOffice();

}  // namespace txrv::office
