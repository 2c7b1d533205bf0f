/*
 * Turns each question the office raises during a load into a refusal and remembers what kind the
 * first one was. The office calls handle once per question, and the code that started the load
 * reads Asked afterwards.
 */
#include "office/libreoffice/load_interaction.h"

#include <com/sun/star/document/LockFileCorruptRequest.hpp>
#include <com/sun/star/document/LockedDocumentRequest.hpp>
#include <com/sun/star/document/OwnLockOnDocumentRequest.hpp>
#include <com/sun/star/task/PasswordRequest.hpp>
#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/XInteractionContinuation.hpp>

namespace txrv::office {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;

void LoadInteraction::handle(const Reference<css::task::XInteractionRequest>& request) {
    const css::uno::Any asked = request->getRequest();
    // True for a type derived from the asked one too, so one test covers a whole family of
    // requests.
    const auto is = [&](const css::uno::Type& type) { return asked.isExtractableTo(type); };
    Question question = Question::Other;
    if (is(cppu::UnoType<css::document::OwnLockOnDocumentRequest>::get())) {
        question = Question::LockedByOurselves;
    } else if (is(cppu::UnoType<css::document::LockedDocumentRequest>::get())) {
        question = Question::LockedByOthers;
    } else if (is(cppu::UnoType<css::document::LockFileCorruptRequest>::get())) {
        question = Question::LockFileDamaged;
    } else if (is(cppu::UnoType<css::task::PasswordRequest>::get())) {
        question = Question::Password;  // every document password request derives from it
    }
    // Later questions leave the first kind in place: Password followed by Other stays Password.
    if (asked_ == Question::None) asked_ = question;
    // With no abort among the continuations, nothing is selected and the question goes unanswered.
    for (const auto& continuation : request->getContinuations()) {
        if (Reference<css::task::XInteractionAbort>(continuation, UNO_QUERY).is()) {
            continuation->select();
            return;
        }
    }
}

}  // namespace txrv::office
