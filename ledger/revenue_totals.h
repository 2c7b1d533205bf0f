#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "calendar/month_ends.h"
#include "ledger/column_gathering.h"
#include "ledger/record.h"
#include "ledger/record_tally.h"

namespace txrv {

// Revenue by month and lump-sum rate: at[month - 1][column - 1], months 1 to 12,
// columns 1 to 8 (1 to 6 are the rates "-20", "-17", "-8.5", "-5.5", "-3", "-10";
// 7 and 8 stay zero).
struct RevenueTotals {
    long double at[12][8] = {};
    // Records of the year's months; records of a rate outside the six, months 1 to 12.
    RecordTally tally;
    TotalsSource source;
};

// The rate column (1 to 6) of a record's code, 0 when it is not counted.
int RevenueColumn(std::string_view code);

// A code of the register's form ("-0", a character and a rate) whose rate is none of the
// six, such as "-0 -15": the register counts it nowhere. A code the tax book counts
// ("-07 ...") is the tax book's, not the register's.
bool IsUncountedRevenueCode(std::string_view code);

// The factor of a counted amount by Negative (0 or 1); multiplying by -1 is exact.
inline constexpr float kRevenueSigns[2] = {1, -1};

// The lump-sum rate of a rate column (1 to 6) in percent, as text: "20" ... "10".
std::string_view RevenueRateText(int column);

// The revenue register's sums as one read of the ledger gathers them.
class RevenueGathering {
  public:
    explicit RevenueGathering(const MonthEnds& monthEnds);

    // Takes the next block of records in file order, as ReadLedgerBlocks gives it.
    void AddBlock(const unsigned char* records, std::size_t count);

    // The totals, added up from ledgerFile. An amount that is not finite spreads into the
    // figure it reaches, and no further.
    RevenueTotals Totals(const std::filesystem::path& ledgerFile) const;

  private:
    // Column index: 0 for no rate, 1 to 6 for the rates, 7 for the codes of an unknown rate,
    // which the statement leaves out.
    static constexpr int kColumns = 8;
    static constexpr int kUnknownRate = 7;

    // A code's column index; the register takes no record one by one besides.
    static CodeColumn RuleOf(std::string_view code);

    ColumnGathering<kColumns, 0> sums_;
};

// Adds up the ledger at `ledgerFile` (a path on disk) by month of the year and rate, and
// tallies it. Throws IoError on a file error, and LedgerChanged when the ledger kept changing
// while it was read (ReadSteadily). The figures may be NaN or infinite: statements check what
// they show.
RevenueTotals AddUpRevenue(const std::filesystem::path& ledgerFile, const MonthEnds& monthEnds);

// The same, reading through the caller's block.
RevenueTotals AddUpRevenue(const std::filesystem::path& ledgerFile, const MonthEnds& monthEnds,
                           LedgerBlock& block);

}  // namespace txrv
