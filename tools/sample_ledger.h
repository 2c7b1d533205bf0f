#pragma once

#include <cstdint>
#include <vector>

#include "tools/ledger_writer.h"

namespace txrv {

// A realistic, deterministic ledger of a small firm for the year: sales, other
// revenue, purchases, wages and other costs of every month, lump-sum revenue at
// every rate, "-17-I" inventory records, a "19" record, corrections with the
// negative flag, and a few records of the previous and the next year.
std::vector<LedgerEntry> SampleLedgerEntries(std::uint16_t year);

}  // namespace txrv
