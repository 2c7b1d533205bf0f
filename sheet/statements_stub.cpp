// Stand-ins that write nothing, until the two statement layouts are built. Weak, so the
// real layouts take their place as soon as they are compiled in.
#include "sheet/statements.h"

namespace txrv::sheet {

__attribute__((weak)) void WriteRevenueSheet(Application&, const StatementContext&) {}

__attribute__((weak)) TaxBookOutcome WriteTaxBookSheet(Application&, const StatementContext&,
                                                       std::uint16_t) {
    return TaxBookOutcome::Written;
}

}  // namespace txrv::sheet
