/*
 * Feeds each block of a single ledger read to both statements' gatherings, whose totals are taken
 * later.
 */
#include "ledger/ledger_year.h"

#include "ledger/reader.h"

namespace txrv {

LedgerYear::LedgerYear(const std::filesystem::path& ledgerFile, const MonthEnds& monthEnds)
    : file_(ledgerFile), taxBook_(monthEnds), revenue_(monthEnds) {
    LedgerBlock block;
    ReadSteadily([&] {
        // Both start afresh on each attempt, or blocks added before a repeated read would count
        // twice.
        taxBook_ = TaxBookGathering(monthEnds);
        revenue_ = RevenueGathering(monthEnds);
        ReadLedgerBlocks(
            ledgerFile,
            [&](const unsigned char* records, std::size_t count) {
                taxBook_.AddBlock(records, count);
                revenue_.AddBlock(records, count);
            },
            block);
    });
}

}  // namespace txrv
