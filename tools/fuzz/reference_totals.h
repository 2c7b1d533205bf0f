#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "calendar/month_ends.h"
#include "ledger/revenue_totals.h"
#include "ledger/tax_book_totals.h"

namespace txrv::fuzz {

// Both kinds of totals, with their tally, worked out the plain way, record by record and
// with every code classified anew, from a ledger held in memory as whole records: the
// oracle the fuzz target holds the real reader and totals against. Amounts that are not
// finite are added like any other.
RevenueTotals ReferenceRevenue(std::string_view ledger, const MonthEnds& monthEnds);
TaxBookTotals ReferenceTaxBook(std::string_view ledger, const MonthEnds& monthEnds,
                               std::uint16_t monthLimit);

}  // namespace txrv::fuzz
