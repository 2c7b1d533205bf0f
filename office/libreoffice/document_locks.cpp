#include "office/libreoffice/document_locks.h"

#include <com/sun/star/uno/Exception.hpp>
#include <exception>

#include "office/libreoffice/office_connection.h"
#include "office/libreoffice/uno_objects.h"
#include "office/libreoffice/uno_text.h"
#include "office/spreadsheet.h"

namespace txrv::office {

namespace css = com::sun::star;
namespace uno = css::uno;
using uno::Reference;
using uno::UNO_QUERY;

WriteLocks::WriteLocks(const Reference<css::frame::XModel>& model) {
    try {
        model->lockControllers();
        controllers_ = model;
        Reference<css::document::XActionLockable> actions(model, UNO_QUERY);
        if (actions.is()) {
            actions->addActionLock();
            actions_ = actions;
        }
        // A document whose user switched calculation off keeps it off, and is not
        // recalculated by us either.
        Reference<css::sheet::XCalculatable> calculation(model, UNO_QUERY);
        if (calculation.is() && calculation->isAutomaticCalculationEnabled()) {
            calculation->enableAutomaticCalculation(false);
            calculation_ = calculation;
        }
    } catch (...) {
        try {
            Release();
        } catch (...) {
            // the first failure is the one to report
        }
        throw;
    }
}

WriteLocks::~WriteLocks() {
    try {
        Release();
    } catch (...) {
        // The office refused or has gone; there is nothing left to give back to.
    }
}

void WriteLocks::Release() {
    std::exception_ptr first;
    const auto attempt = [&](auto&& step) {
        try {
            step();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    };
    // Each reference is cleared before its call, so nothing is given back twice.
    if (auto calculation = std::move(calculation_); calculation.is()) {
        attempt([&] {
            calculation->enableAutomaticCalculation(true);
            calculation->calculate();
        });
    }
    if (auto actions = std::move(actions_); actions.is()) {
        attempt([&] { actions->removeActionLock(); });
    }
    if (auto controllers = std::move(controllers_); controllers.is()) {
        attempt([&] { controllers->unlockControllers(); });
    }
    if (first) std::rethrow_exception(first);
}

DocumentLockState LockStateOf(const std::filesystem::path& file) {
    try {
        const Reference<css::frame::XModel> model = DocumentOpenFrom(ConnectOffice(), file);
        DocumentLockState state;
        state.controllersLocked = model->hasControllersLocked();
        Reference<css::document::XActionLockable> actions(model, UNO_QUERY);
        state.actionLocked = actions.is() && actions->isActionLocked();
        Reference<css::sheet::XCalculatable> calculation(model, UNO_QUERY);
        state.automaticCalculation =
            calculation.is() && calculation->isAutomaticCalculationEnabled();
        return state;
    } catch (const uno::Exception& e) {
        throw SpreadsheetError(Describe(e));
    }
}

}  // namespace txrv::office
