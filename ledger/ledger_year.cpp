#include "ledger/ledger_year.h"

#include "ledger/reader.h"

namespace txrv {

LedgerYear::LedgerYear(const std::filesystem::path& ledgerFile, const MonthEnds& monthEnds)
    : file_(ledgerFile), taxBook_(monthEnds), revenue_(monthEnds) {
    ReadSteadily([&] {
        taxBook_ = TaxBookGathering(monthEnds);
        revenue_ = RevenueGathering(monthEnds);
        ReadLedger(ledgerFile, [&](const LedgerRecord& record, bool codeIsNew) {
            taxBook_.Add(record, codeIsNew);
            revenue_.Add(record, codeIsNew);
        });
    });
}

}  // namespace txrv
