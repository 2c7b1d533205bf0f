/*
 * Answers each request by its type: the two about a file changed or locked by others get the abort
 * continuation, the rest the approve one. The flags set on the way outlast the call, for the
 * saving code to read afterwards.
 */
#include "office/libreoffice/save_interaction.h"

#include <com/sun/star/document/ChangedByOthersRequest.hpp>
#include <com/sun/star/document/LockedOnSavingRequest.hpp>
#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/XInteractionApprove.hpp>
#include <com/sun/star/task/XInteractionContinuation.hpp>

namespace txrv::office {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;

void SaveInteraction::handle(const Reference<css::task::XInteractionRequest>& request) {
    const css::uno::Any asked = request->getRequest();
    const bool changed =
        asked.isExtractableTo(cppu::UnoType<css::document::ChangedByOthersRequest>::get());
    // Approved, the office finds the lock again and asks again, for ever.
    const bool locked =
        asked.isExtractableTo(cppu::UnoType<css::document::LockedOnSavingRequest>::get());
    // Nothing sets the flags back, so a handler used for a second save would still report the
    // first.
    if (changed) changedOnDisk_ = true;
    if (locked) lockedOnSaving_ = true;
    const bool refuse = changed || locked;
    for (const auto& continuation : request->getContinuations()) {
        // The query yields an empty reference for a continuation of another kind; when none fits,
        // the request returns with nothing selected.
        if (refuse ? Reference<css::task::XInteractionAbort>(continuation, UNO_QUERY).is()
                   : Reference<css::task::XInteractionApprove>(continuation, UNO_QUERY).is()) {
            continuation->select();
            return;
        }
    }
}

}  // namespace txrv::office
