#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "ledger/counted_records.h"
#include "ledger/revenue_totals.h"
#include "ledger/tax_book_totals.h"

namespace txrv::firms {

// Whether the year's figures give the statement anything to show: a tax book with a monthly
// total, a stock-taking or a code-19 sum; a revenue register with a monthly revenue.
bool HasFigures(const TaxBookTotals& totals);
bool HasFigures(const RevenueTotals& totals);

// The statements a firm keeps, of those asked for, in the order asked.
struct KeptBooks {
    std::vector<StatementKind> kept;
    std::vector<StatementKind> skipped;  // all zero in the year: nothing to file
    std::uint16_t statementYear = 0;     // the year they were told for

    bool Skips(StatementKind kind) const;
};

// Tells the kinds apart by the figures of the firm's preselected ledger for its statement
// year, every month counted. A firm whose books cannot be told so (no ledger with records,
// a ledger that fails) keeps its first kind alone, whose run then says why.
KeptBooks ChooseKeptBooks(const std::filesystem::path& firmFolder,
                          const std::vector<StatementKind>& kinds);

}  // namespace txrv::firms
