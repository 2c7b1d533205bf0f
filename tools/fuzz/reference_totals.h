#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "calendar/month_ends.h"
#include "ledger/revenue_totals.h"
#include "ledger/tax_book_totals.h"

namespace txrv::fuzz {

// Both kinds of totals, with their tally, worked out the plain way, record by record and
// with every code classified anew, from a ledger held in memory as whole records: the
// oracle the fuzz target holds the real reader and totals against. `refused` gets what a
// LedgerAmountError of the real totals must name: the index of the first counted record
// whose amount is not finite; -1 when there is none but a sum is not finite; nothing
// when the totals are finite.
RevenueTotals ReferenceRevenue(std::string_view ledger, const MonthEnds& monthEnds,
                               std::optional<long>& refused);
TaxBookTotals ReferenceTaxBook(std::string_view ledger, const MonthEnds& monthEnds,
                               std::uint16_t monthLimit, std::optional<long>& refused);

}  // namespace txrv::fuzz
