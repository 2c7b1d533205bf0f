/*
 * Walks a ledger and hands each record that a statement counts, signed and placed in a month and
 * column, to a callback. One walk serves each kind of statement, and the dispatcher picks between
 * them. The grouped listing is built on that dispatcher: a first walk marks which groups have
 * records the filter admits, then each marked group gets a walk of its own that adds up and passes
 * on its records. Nothing is stored but the marks and one group's sums, so time is spent rereading
 * instead of memory.
 */
#include "ledger/counted_records.h"

#include <cassert>
#include <cmath>

#include "ledger/amount_error.h"
#include "ledger/reader.h"
#include "ledger/revenue_totals.h"
#include "ledger/tax_book_totals.h"

namespace txrv {
namespace {

// A plain loop over the same rules as AddUpTaxBook; this one lists rather than adds,
// so it need not be as fast.
void ForEachTaxBookRecord(const std::filesystem::path& file, const MonthEnds& monthEnds,
                          std::uint16_t monthLimit,
                          const std::function<void(const CountedRecord&)>& visit) {
    // Kept across records: it is worked out only when the reader reports a new code, and otherwise
    // still holds for the record at hand.
    TaxBookCode code;
    std::size_t index = 0;
    ReadLedger(file, [&](LedgerRecord& record, bool codeIsNew) {
        if (codeIsNew) code = ClassifyTaxBookCode(record.Code);
        CountedRecord counted;
        // Counted before any test, so the index is the place in the file and not among the visited
        // records.
        counted.index = index++;
        counted.record = &record;
        counted.month = MonthIndex(monthEnds, record.Date);
        // Tested before the month limit: a "19" record is taken whatever its date, and a
        // stock-taking's date is judged by UseOfInventory alone.
        if (code.code19 || (code.inventory && UseOfInventory(record.Date, monthEnds, monthLimit) !=
                                                  InventoryUse::None)) {
            counted.counted = record.Amount;
            counted.column = code.code19 ? kCode19Group : kInventoryGroup;
            visit(counted);
        } else if ((code.column != 0 || code.uncounted) && counted.month >= 1 &&
                   counted.month <= monthLimit) {
            counted.counted = code.signs[record.Negative != 0] * record.Amount;
            counted.column = code.column != 0 ? code.column : kUncountedGroup;
            visit(counted);
        }
    });
}

void ForEachRevenueRecord(const std::filesystem::path& file, const MonthEnds& monthEnds,
                          const std::function<void(const CountedRecord&)>& visit) {
    int column = 0;
    std::size_t index = 0;
    ReadLedger(file, [&](LedgerRecord& record, bool codeIsNew) {
        if (codeIsNew) {
            column = RevenueColumn(record.Code);
            // Must follow the RevenueColumn lookup: the uncounted group is only for codes that got
            // no column, and a column still 0 after this drops the record below.
            if (column == 0 && IsUncountedRevenueCode(record.Code)) column = kUncountedGroup;
        }
        CountedRecord counted;
        counted.index = index++;
        counted.month = MonthIndex(monthEnds, record.Date);
        if (column == 0 || counted.month < 1 || counted.month > 12) return;
        counted.record = &record;
        counted.counted = kRevenueSigns[record.Negative != 0] * record.Amount;
        counted.column = column;
        visit(counted);
    });
}

// The group a record belongs to: stock-takings, "19" and the records of no column are one
// group each, whatever their month.
int GroupMonth(const CountedRecord& counted) {
    return counted.column == kInventoryGroup || counted.column == kCode19Group ||
                   counted.column == kUncountedGroup
               ? 0
               : counted.month;
}

}  // namespace

void ForEachCountedGroup(const std::filesystem::path& file, StatementKind kind,
                         const MonthEnds& monthEnds, std::uint16_t monthLimit,
                         const RecordFilter& filter,
                         const std::function<void(const CountedRecord&)>& record,
                         const std::function<void(const GroupSum&)>& groupEnd) {
    // Months 0 to 12 by columns 0 to 19: the group keys sort as the groups are listed.
    bool present[13][20] = {};
    // Uses the same filter and GroupMonth as the later walks, so a group is listed, and groupEnd
    // called, only if it has an admitted record.
    ForEachCountedRecord(file, kind, monthEnds, monthLimit, [&](const CountedRecord& counted) {
        if (filter.Admits(counted)) present[GroupMonth(counted)][counted.column] = true;
    });
    const auto listGroup = [&](int month, int column) {
        GroupSum group;
        group.month = month;
        group.column = column;
        ForEachCountedRecord(file, kind, monthEnds, monthLimit, [&](const CountedRecord& counted) {
            if (counted.column != column || GroupMonth(counted) != month) return;
            if (!filter.Admits(counted)) return;
            ++group.records;
            group.sum += counted.counted;
            // Stock-takings of month 0 add up, while of the later ones the last in file order
            // wins: 100 and 50 in month 0, then 70 in June and 80 in December give yearStartSum
            // 150 and periodLastAmount 80.
            if (column == kInventoryGroup) {
                if (counted.month == 0) {
                    group.yearStartSum += counted.counted;
                } else {
                    group.periodLastAmount = counted.counted;
                }
            }
            record(counted);
        });
        groupEnd(group);
    };
    for (int month = 1; month <= 12; ++month) {
        // One range covers both statements: revenue columns are 1 to 6, tax-book columns 7 to 14.
        for (int column = 1; column <= 14; ++column) {
            if (present[month][column]) listGroup(month, column);
        }
    }
    if (present[0][kInventoryGroup]) listGroup(0, kInventoryGroup);
    if (present[0][kCode19Group]) listGroup(0, kCode19Group);
    if (present[0][kUncountedGroup]) listGroup(0, kUncountedGroup);
}

void ForEachCountedRecord(const std::filesystem::path& file, StatementKind kind,
                          const MonthEnds& monthEnds, std::uint16_t monthLimit,
                          const std::function<void(const CountedRecord&)>& visit) {
    // Monthly tax-book records are let through up to this limit, and their month indexes the 13
    // rows of the group table.
    assert(monthLimit <= 12);
    if (kind == StatementKind::TaxBook) {
        ForEachTaxBookRecord(file, monthEnds, monthLimit, visit);
    } else {
        ForEachRevenueRecord(file, monthEnds, visit);
    }
}

void RefuseListedAmountNotFinite(const std::filesystem::path& file, const CountedRecord& counted) {
    // A record of no column is in no total: its amount harms nothing.
    const long double amount = counted.record->Amount;
    if (counted.column != kUncountedGroup && !std::isfinite(amount)) {
        throw LedgerAmountError(file, counted.index, amount);
    }
}

}  // namespace txrv
