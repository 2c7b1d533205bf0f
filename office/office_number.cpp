/*
 * Holds a thread's office number and pool flag, which OfficeNumberScope swaps in and out.
 */
#include "office/office_number.h"

namespace txrv::office {
namespace {

thread_local int current = 0;
thread_local bool pooled = false;

}  // namespace

int CurrentOfficeNumber() { return current; }

bool InOfficePool() { return pooled; }

OfficeNumberScope::OfficeNumberScope(int number) : before_(current), pooledBefore_(pooled) {
    current = number;
    pooled = true;
}

OfficeNumberScope::~OfficeNumberScope() {
    // Putting back the saved pair instead of the defaults lets scopes nest.
    current = before_;
    pooled = pooledBefore_;
}

}  // namespace txrv::office
