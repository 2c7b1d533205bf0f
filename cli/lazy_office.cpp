/*
 * Hands out one spreadsheet application for many uses: the one already held, else a running one
 * joined, else a new one started.
 */
#include "cli/lazy_office.h"

#include <exception>
#include <stdexcept>

#include "i18n/tr.h"
#include "office/system_source.h"

namespace txrv::cli {

office::Application& LazyOffice::Get() {
    if (app_) return *app_;
    if (!failure_.empty()) throw office::SpreadsheetError(failure_);
    try {
        source_ = office::MakeSystemSource();
        try {
            app_ = source_->ObtainRunning();
        } catch (const std::exception&) {
            // Failing to join a running one is not final; a throw from here reaches the outer
            // catch.
            app_ = source_->StartNew();
        }
    } catch (const std::exception& e) {
        failure_ = i18n::Tr("no spreadsheet application: {1}", e.what());
        throw office::SpreadsheetError(failure_);
    }
    return *app_;
}

}  // namespace txrv::cli
