/*
 * Splits the requested statement kinds into those with figures and those whose totals are all
 * zero, by adding up the firm's preselected ledger. When there is no such ledger or something
 * throws, the first kind alone is kept.
 */
#include "firms/kept_books.h"

#include <algorithm>
#include <exception>

#include "calendar/month_ends.h"
#include "firms/firm_description.h"

namespace txrv::firms {
namespace {

bool AnyNonZero(const long double (&at)[12][8]) {
    // Values are judged one by one, so a negative one counts and 5 in one month is not cancelled
    // by -5 in another.
    return std::any_of(&at[0][0], &at[0][0] + 12 * 8, [](long double v) { return v != 0; });
}

}  // namespace

bool HasFigures(const TaxBookTotals& totals) {
    return AnyNonZero(totals.at) || totals.YearStartSum != 0 || totals.PeriodLastAmount != 0 ||
           totals.Code19Sum != 0;
}

bool HasFigures(const RevenueTotals& totals) { return AnyNonZero(totals.at); }

bool KeptBooks::Skips(StatementKind kind) const {
    return std::find(skipped.begin(), skipped.end(), kind) != skipped.end();
}

KeptBooks ChooseKeptBooks(const std::filesystem::path& firmFolder,
                          const std::vector<StatementKind>& kinds) {
    KeptBooks books;
    // Must precede the fallback at the end, which takes the first element of kinds.
    if (kinds.empty()) return books;
    try {
        const FirmDescription firm = DescribeFirm(firmFolder);
        // Stored before the ledger is tried, so that the fallback can still carry the year; it
        // stays 0 if DescribeFirm throws.
        books.statementYear = firm.statementYear;
        if (const std::optional<std::filesystem::path> ledger = PreselectedLedger(firm)) {
            const MonthEnds monthEnds = BuildMonthEnds(firm.statementYear);
            for (const StatementKind kind : kinds) {
                const bool figures = kind == StatementKind::TaxBook
                                         ? HasFigures(AddUpTaxBook(*ledger, monthEnds, 12))
                                         : HasFigures(AddUpRevenue(*ledger, monthEnds));
                (figures ? books.kept : books.skipped).push_back(kind);
            }
            return books;
        }
    } catch (const std::exception&) {
        // The run of the first kind meets the same fault and says it.
    }
    // Built afresh, so kinds already sorted before an exception are dropped.
    return {{kinds.front()}, {}, books.statementYear};
}

}  // namespace txrv::firms
