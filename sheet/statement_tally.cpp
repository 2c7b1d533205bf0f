/*
 * Answers any tally and year with an empty text, so no notes.
 */
#include "sheet/statements.h"

namespace txrv::sheet {

std::string TallyNotes(const StatementTally&, std::uint16_t) { return {}; }

}  // namespace txrv::sheet
