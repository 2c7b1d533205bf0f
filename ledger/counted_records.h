#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "calendar/month_ends.h"
#include "ledger/record.h"

namespace txrv {

// The two statements a ledger is added up for.
enum class StatementKind { TaxBook, Revenue };

// The groups of tax-book records that are not monthly book columns: stock-takings
// ("-17-I") and the code "19". Book columns are 7 to 14, so these never clash.
inline constexpr int kInventoryGroup = 17;
inline constexpr int kCode19Group = 19;
// Records of the statement's own form that fall into no column of it (a rate outside the
// six, a book column outside 7 to 14): counted nowhere, listed so that none drops out unseen.
inline constexpr int kUncountedGroup = 16;

// One ledger record as a statement counts it.
struct CountedRecord {
    std::size_t index = 0;  // its place in the file, from 0
    const LedgerRecord* record = nullptr;
    // The amount as added: with the sign rule of its column applied. A stock-taking or
    // "19" record counts its amount as stored.
    long double counted = 0;
    // 1 to 12. For a stock-taking or "19" record its MonthIndex: 0 on or before
    // 1 January, 13 after 31 December.
    int month = 0;
    // Tax book: the book column 7 to 14 (before the column moves), kInventoryGroup or
    // kCode19Group. Revenue register: the rate column 1 to 6. Either: kUncountedGroup.
    int column = 0;
};

// Calls visit once for every record of the ledger at `file` that the statement counts,
// in file order, with the rules of AddUpTaxBook (months 1 to monthLimit) or AddUpRevenue;
// and for every record of its form that those months hold but no column takes
// (kUncountedGroup, with its amount signed as the statement signs one of no column).
// The counted amounts of one month and column, added up in this order in long double,
// equal that total before the tax book's column moves, bit for bit. Throws IoError on
// any file error, and LedgerChanged when the file changed while it was read (after what it
// visited); exceptions of visit pass through. Memory does not grow with the file.
void ForEachCountedRecord(const std::filesystem::path& file, StatementKind kind,
                          const MonthEnds& monthEnds, std::uint16_t monthLimit,
                          const std::function<void(const CountedRecord&)>& visit);

// For a list that shows the record's amount: throws LedgerAmountError naming the record of
// `file` when its amount is not finite, unless no column takes it (its amount is in no total).
void RefuseListedAmountNotFinite(const std::filesystem::path& file, const CountedRecord& counted);

// Which counted records to list: 0 stands for any.
struct RecordFilter {
    int month = 0;   // 1 to 12; for stock-takings and "19" also 0 and 13
    int column = 0;  // as CountedRecord::column

    bool Admits(const CountedRecord& counted) const {
        return (month == 0 || counted.month == month) && (column == 0 || counted.column == column);
    }
};

// What one group of counted records adds up to.
struct GroupSum {
    int month = 0;   // the month of a monthly group; 0 for stock-takings, "19" and no column
    int column = 0;  // as CountedRecord::column
    std::size_t records = 0;
    // The counted amounts added up in file order: the month's total in that column (before
    // the tax book's column moves), or the sum of code "19".
    long double sum = 0;
    // Stock-takings only: YearStartSum and PeriodLastAmount as the tax book takes them.
    long double yearStartSum = 0;
    long double periodLastAmount = 0;
};

// The counted records that pass the filter, group by group: monthly groups in month
// order and within a month in column order, then the tax book's stock-takings and its
// "19" records as a group each, then the records of no column (kUncountedGroup) as one
// group; the records of a group in file order. Calls record for
// each and groupEnd after a group's last. Reads the file once to find the groups and
// once more per group, so memory stays flat however long the ledger is.
void ForEachCountedGroup(const std::filesystem::path& file, StatementKind kind,
                         const MonthEnds& monthEnds, std::uint16_t monthLimit,
                         const RecordFilter& filter,
                         const std::function<void(const CountedRecord&)>& record,
                         const std::function<void(const GroupSum&)>& groupEnd);

}  // namespace txrv
