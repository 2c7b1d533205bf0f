/*
 * Turns counted records and group sums into text: JSON objects, lines of a fixed-width table and
 * sum lines. ColumnText names a column for all three, and ColumnOfText reads such a name back,
 * accepting a few more spellings and throwing on anything else. The groups that are no ordinary
 * column are picked out before a column is written as a plain number or rate. A CountedRecord only
 * points to its record, which must be there while the text is made.
 */
#include "cli/record_text.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "calendar/day_number.h"
#include "cli/output_text.h"
#include "i18n/tr.h"
#include "ledger/revenue_totals.h"
#include "text/windows1250.h"

namespace txrv::cli {
namespace {

// Width is counted in bytes, which suits ASCII text; CodeCell counts characters instead. Text that
// is too long is kept whole and pushes the rest of the line right.
std::string Padded(const std::string& text, std::size_t width, bool right) {
    if (text.size() >= width) return text;
    const std::string pad(width - text.size(), ' ');
    return right ? pad + text : text + pad;
}

// The code for a terminal, control bytes escaped, padded in characters.
std::string CodeCell(std::string_view code, std::size_t width) {
    // Escaping can lengthen the code, so it comes before the measuring. Characters are counted
    // because a letter such as "ą" takes two bytes in UTF-8.
    const std::string shown = TerminalText(code);
    const std::size_t characters = Utf8Characters(shown);
    return characters >= width ? shown : shown + std::string(width - characters, ' ');
}

std::string DateOf(const CountedRecord& counted) {
    // Date 0 stands for no date; the callers write null or "(no date)" for the empty text.
    return counted.record->Date == 0 ? std::string() : IsoDate(counted.record->Date);
}

}  // namespace

std::string ColumnText(StatementKind kind, int column) {
    // Tested before the kind, as both kinds can have uncounted records and this group has no rate
    // text to look up.
    if (column == kUncountedGroup) return "none";
    if (kind == StatementKind::Revenue) return std::string(RevenueRateText(column));
    if (column == kInventoryGroup) return "-17-I";
    return std::to_string(column);
}

int ColumnOfText(StatementKind kind, const std::string& text) {
    if (text == "none") return kUncountedGroup;
    if (kind == StatementKind::Revenue) {
        // One leading minus is dropped, so "-8,5" becomes "8,5", then "8.5", and is compared with
        // each rate's text. The error still quotes what was typed.
        std::string rate = text.starts_with("-") ? text.substr(1) : text;
        // A Polish bookkeeper writes the rate as the sheet does: 8,5.
        if (const auto comma = rate.find(','); comma != std::string::npos) rate[comma] = '.';
        for (int column = 1; column <= 6; ++column) {
            if (rate == RevenueRateText(column)) return column;
        }
        throw std::runtime_error(
            i18n::TrUtf8("--column {1} is no rate of the revenue register: give 20, 17, 8.5 (or "
                         "8,5), 5.5, 3, 10 or none",
                         text));
    }
    if (text == "-17-I") return kInventoryGroup;
    int column = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), column);
    // from_chars stops at the first character that is no digit, so "7a" reads as 7; only the check
    // of the end refuses it. Empty text fails with an error code.
    if (error == std::errc() && end == text.data() + text.size() &&
        ((column >= 7 && column <= 14) || column == kCode19Group)) {
        return column;
    }
    throw std::runtime_error(i18n::TrUtf8(
        "--column {1} is no column of the tax book: give 7 to 14, -17-I, 19 or none", text));
}

std::string RecordJson(StatementKind kind, const CountedRecord& counted) {
    const LedgerRecord& record = *counted.record;
    const std::string date = DateOf(counted);
    std::string column = ColumnText(kind, counted.column);
    if (counted.column == kUncountedGroup) {
        // This goes in after "column": and so adds a second member:
        // "column":null,"uncounted":true.
        column = "null,\"uncounted\":true";
    } else if (kind == StatementKind::TaxBook &&
               (counted.column == kInventoryGroup || counted.column == kCode19Group)) {
        // -17-I is no JSON number and needs quotes; the code 19 group is quoted too, which sets it
        // apart from the book's columns. Those and the rates stay bare.
        column = "\"" + column + "\"";
    }
    return "{\"index\":" + std::to_string(counted.index) +
           ",\"date\":" + (date.empty() ? "null" : "\"" + date + "\"") +
           ",\"code\":" + JsonString(record.Code) +
           ",\"negative\":" + (record.Negative != 0 ? "true" : "false") +
           ",\"amount\":" + JsonNumber(record.Amount) +
           ",\"counted\":" + JsonNumber(counted.counted) +
           ",\"month\":" + std::to_string(counted.month) + ",\"column\":" + column + "}";
}

std::string RecordTableHeader() {
    // Translators: the columns keep their widths (index 10, date 10, code 25, sign 3, amounts
    // 15 each, month 7, column 8; two blanks after index, date and code).
    return i18n::TrUtf8(
        "     Index  Date        Code                       Neg         Amount        "
        "Counted  Month  Column");
}

std::string RecordTableLine(StatementKind kind, const CountedRecord& counted) {
    const LedgerRecord& record = *counted.record;
    std::string date = DateOf(counted);
    if (date.empty()) date = i18n::TrUtf8("(no date)");
    // The widths must match the heading's: 10 + 2 + 10 + 2 + 25 + 2 + 3 + 15 + 15 + 7 + 8 = 99
    // columns. The sign cell is three wide in both cases, with the star in its last place.
    return Padded(std::to_string(counted.index), 10, true) + "  " + Padded(date, 10, false) + "  " +
           CodeCell(record.Code, 25) + "  " + (record.Negative != 0 ? "  *" : "   ") +
           Padded(Money(record.Amount), 15, true) + Padded(Money(counted.counted), 15, true) +
           Padded(std::to_string(counted.month), 7, true) +
           Padded(ColumnText(kind, counted.column), 8, true);
}

std::string GroupSumLine(StatementKind kind, const GroupSum& group) {
    const std::string count = group.records == 1 ? i18n::TrUtf8(" (1 record)")
                                                 : i18n::TrUtf8(" ({1} records)", group.records);
    // Stock-takings show two amounts instead of a sum. The kind is tested as well, so a revenue
    // group cannot take this form.
    if (kind == StatementKind::TaxBook && group.column == kInventoryGroup) {
        return i18n::TrUtf8(
                   "  Stock-takings (-17-I): at the start of the year {1}, last of the "
                   "period {2}",
                   Money(group.yearStartSum), Money(group.periodLastAmount)) +
               count;
    }
    if (kind == StatementKind::TaxBook && group.column == kCode19Group) {
        return i18n::TrUtf8("  Sum of code 19: {1}", Money(group.sum)) + count;
    }
    // This must come before the month lines, which would present the sum as that of an ordinary
    // column.
    if (group.column == kUncountedGroup) {
        return (kind == StatementKind::TaxBook
                    ? i18n::TrUtf8(
                          "  Not counted (a book column outside 7 to 14), in no total: {1}",
                          Money(group.sum))
                    : i18n::TrUtf8("  Not counted (a rate outside the six), in no total: {1}",
                                   Money(group.sum))) +
               count;
    }
    char month[8];
    // Months get two digits, 3 becoming "03"; snprintf cuts a longer number to fit the buffer.
    std::snprintf(month, sizeof month, "%02d", group.month);
    return (kind == StatementKind::TaxBook
                ? i18n::TrUtf8("  Sum of month {1}, column {2}: {3}", month,
                               ColumnText(kind, group.column), Money(group.sum))
                : i18n::TrUtf8("  Sum of month {1}, rate {2}: {3}", month,
                               ColumnText(kind, group.column), Money(group.sum))) +
           count;
}

}  // namespace txrv::cli
