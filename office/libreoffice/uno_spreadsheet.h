#pragma once

// The spreadsheet members over a connected LibreOffice: documents of the Desktop are
// the workbooks, the active sheet of the active document takes the cell calls.

#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <memory>

#include "office/spreadsheet.h"

namespace txrv::office {

// Closes a document without saving (disposes what cannot be closed).
void CloseDocument(const com::sun::star::uno::Reference<com::sun::star::uno::XInterface>& document);

// The application object over the office behind the context; throws SpreadsheetError
// when the office does not answer. The office is asked whether it shows windows (see
// Application::ShowsWindows); in one that does not, Activate brings no window forward.
// `held` (the run lock) lives as long as the application or any object it gave out.
std::unique_ptr<Application> MakeUnoApplication(
    const com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext>& office,
    std::shared_ptr<const void> held = {});

}  // namespace txrv::office
