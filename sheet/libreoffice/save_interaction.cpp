/*
 * Answers the questions raised during a save: approves them, but aborts and remembers one that
 * says others changed the file.
 */
#include "sheet/libreoffice/save_interaction.h"

#include <com/sun/star/document/ChangedByOthersRequest.hpp>
#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/XInteractionApprove.hpp>
#include <com/sun/star/task/XInteractionContinuation.hpp>

namespace txrv::sheet {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;

void SaveInteraction::handle(const Reference<css::task::XInteractionRequest>& request) {
    const bool changed = request->getRequest().isExtractableTo(
        cppu::UnoType<css::document::ChangedByOthersRequest>::get());
    // Not cleared here: a later request of another kind leaves the flag set.
    if (changed) changedOnDisk_ = true;
    for (const auto& continuation : request->getContinuations()) {
        // The first continuation of the wanted kind is selected; when the request offers none, the
        // method returns without an answer.
        if (changed ? Reference<css::task::XInteractionAbort>(continuation, UNO_QUERY).is()
                    : Reference<css::task::XInteractionApprove>(continuation, UNO_QUERY).is()) {
            continuation->select();
            return;
        }
    }
}

}  // namespace txrv::sheet
