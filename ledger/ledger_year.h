#pragma once

#include <cstdint>
#include <filesystem>

#include "calendar/month_ends.h"
#include "ledger/revenue_totals.h"
#include "ledger/tax_book_totals.h"

namespace txrv {

// A ledger added up in one read for both statements: the tax book's totals of any month
// limit and the revenue register's, each as AddUpTaxBook and AddUpRevenue give them.
class LedgerYear {
  public:
    // Reads the ledger at `ledgerFile` (a path on disk) once, or again while it changes
    // (ReadSteadily). Throws IoError on a file error, LedgerChanged when it kept changing.
    LedgerYear(const std::filesystem::path& ledgerFile, const MonthEnds& monthEnds);

    // As AddUpTaxBook and AddUpRevenue give them.
    TaxBookTotals TaxBook(std::uint16_t monthLimit) const {
        return taxBook_.Totals(file_, monthLimit);
    }
    RevenueTotals Revenue() const { return revenue_.Totals(file_); }

  private:
    std::filesystem::path file_;
    TaxBookGathering taxBook_;
    RevenueGathering revenue_;
};

}  // namespace txrv
