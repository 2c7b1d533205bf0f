#pragma once

// A document held still while many cells are written one by one: no repaint, no
// recalculation and no other action after each cell, only once when the writes end.

#include <com/sun/star/document/XActionLockable.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XCalculatable.hpp>
#include <com/sun/star/uno/Reference.hxx>

#include "office/libreoffice/document_lock_state.h"

namespace txrv::office {

// The locks and the calculation setting taken on one document for a group of writes:
// its controllers locked, an action lock held and automatic calculation off (when it was
// on). Release() gives each back and recalculates; the destructor does the same for locks
// not yet given back, quietly, even when the office has gone away.
class WriteLocks {
  public:
    // Takes them; throws the office's exception (having given back what it took) when
    // the document refuses one.
    explicit WriteLocks(const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& model);
    ~WriteLocks();
    WriteLocks(const WriteLocks&) = delete;
    WriteLocks& operator=(const WriteLocks&) = delete;

    // Gives every lock and setting back, then recalculates what the writes changed. Each
    // is given back even when an earlier one fails; the first failure is rethrown.
    void Release();

  private:
    com::sun::star::uno::Reference<com::sun::star::frame::XModel> controllers_;
    com::sun::star::uno::Reference<com::sun::star::document::XActionLockable> actions_;
    com::sun::star::uno::Reference<com::sun::star::sheet::XCalculatable> calculation_;
};

}  // namespace txrv::office
