#pragma once

// The office's questions while it saves a workbook, answered as a careful user would.

#include <com/sun/star/task/XInteractionHandler.hpp>
#include <cppuhelper/implbase1.hxx>

namespace txrv::office {

// Given to a save as its interaction handler. A file that changed on disk since the document
// was loaded is not overwritten, nor one that another user has locked since: the save is
// aborted and ChangedOnDisk() or LockedOnSaving() tells so. Any other question is approved,
// as it is when nobody is asked.
class SaveInteraction : public cppu::WeakImplHelper1<com::sun::star::task::XInteractionHandler> {
  public:
    void SAL_CALL
    handle(const com::sun::star::uno::Reference<com::sun::star::task::XInteractionRequest>& request)
        override;

    // True when the save was refused because the file changed on disk.
    bool ChangedOnDisk() const { return changedOnDisk_; }
    // True when the save was refused because someone else's lock file lies beside the file.
    bool LockedOnSaving() const { return lockedOnSaving_; }

  private:
    bool changedOnDisk_ = false;
    bool lockedOnSaving_ = false;
};

}  // namespace txrv::office
