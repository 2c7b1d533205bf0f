#include "ledger/revenue_totals.h"

#include "ledger/reader.h"
#include "platform/native_path.h"

namespace txrv {

int RevenueColumn(std::string_view code) {
    if (!code.starts_with("-0")) return 0;
    // The third character is not looked at; the slice is characters 4 to 7.
    const std::string_view slice = code.size() > 3 ? code.substr(3, 4) : std::string_view();
    if (slice.empty()) return 0;
    static constexpr std::string_view kLookup = "xxx -20  -17  -8.5 -5.5 -3   -10";
    const std::size_t found = kLookup.find(slice);
    if (found == std::string_view::npos) return 0;
    return static_cast<int>((found + 1) / 5);
}

RevenueTotals AddUpRevenue(const std::filesystem::path& ledgerFile, const MonthEnds& monthEnds) {
    RevenueTotals totals;
    int column = 0;
    ReadLedger(ledgerFile, [&](LedgerRecord& record, bool codeIsNew) {
        if (codeIsNew) column = RevenueColumn(record.Code);
        if (column == 0) return;
        const int month = MonthIndex(monthEnds, record.Date);
        if (record.Negative != 0) record.Amount = -record.Amount;
        if (month >= 1 && month <= 12) totals.at[month - 1][column - 1] += record.Amount;
    });
    return totals;
}

RevenueTotals AddUpRevenue(const std::string& ledgerPath, const MonthEnds& monthEnds) {
    return AddUpRevenue(NativePath(ledgerPath), monthEnds);
}

}  // namespace txrv
