#pragma once

// The office's questions while it loads a document, asked again of a load that failed to
// learn why: each is refused, and the kind of the first is kept.

#include <com/sun/star/task/XInteractionHandler.hpp>
#include <cppuhelper/implbase1.hxx>

namespace txrv::office {

class LoadInteraction : public cppu::WeakImplHelper1<com::sun::star::task::XInteractionHandler> {
  public:
    // What the office asked first.
    enum class Question {
        None,
        LockedByOthers,     // someone else's lock file lies beside it
        LockedByOurselves,  // the lock file names this user here: another office of ours
        LockFileDamaged,
        Password,
        Other,
    };

    void SAL_CALL
    handle(const com::sun::star::uno::Reference<com::sun::star::task::XInteractionRequest>& request)
        override;

    Question Asked() const { return asked_; }

  private:
    Question asked_ = Question::None;
};

}  // namespace txrv::office
