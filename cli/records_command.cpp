// txrv-cli records: the ledger records behind each monthly total, as a table or as JSON.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "calendar/month_ends.h"
#include "cli/commands.h"
#include "cli/kind_option.h"
#include "cli/ledger_choice.h"
#include "cli/month_option.h"
#include "cli/output_text.h"
#include "cli/record_text.h"
#include "i18n/tr.h"
#include "ledger/counted_records.h"
#include "ledger/ledger_error.h"
#include "platform/io_error.h"
#include "platform/link_reach.h"
#include "platform/native_path.h"
#include "text/windows1250.h"

namespace txrv::cli {
namespace {

// What `records` was asked for on the command line.
struct RecordsOptions {
    LedgerChoice choice;
    std::string kind = "kpir";
    int month = 0;       // 0: every month
    std::string column;  // empty: every column
    bool json = false;
};

// Streams every counted record in file order; a failure leaves the document to the caller
// to close, with the records array open.
void PrintJson(const std::filesystem::path& ledger, StatementKind kind, int year,
               const MonthEnds& monthEnds, const RecordFilter& filter) {
    std::cout << "{\"kind\":\"" << KindName(kind) << "\",\"year\":" << year << ",\"records\":[";
    bool first = true;
    ForEachCountedRecord(ledger, kind, monthEnds, 12, [&](const CountedRecord& counted) {
        if (!filter.Admits(counted)) return;
        RefuseListedAmountNotFinite(ledger, counted);
        std::cout << (first ? "" : ",") << RecordJson(kind, counted);
        first = false;
    });
    std::cout << "]}\n";
}

// Group by group, each ended by its sum.
void PrintTable(const std::filesystem::path& ledger, StatementKind kind, int year,
                const MonthEnds& monthEnds, const RecordFilter& filter) {
    std::cout << (kind == StatementKind::TaxBook
                      ? i18n::TrUtf8("Tax book (KPiR) {1}: the records behind each total", year)
                      : i18n::TrUtf8("Revenue register (PiR) {1}: the records behind each total",
                                     year))
              << "\n"
              << RecordTableHeader() << '\n';
    std::size_t groups = 0;
    bool column14 = false;
    ForEachCountedGroup(
        ledger, kind, monthEnds, 12, filter,
        [&](const CountedRecord& counted) {
            RefuseListedAmountNotFinite(ledger, counted);
            std::cout << RecordTableLine(kind, counted) << '\n';
        },
        [&](const GroupSum& group) {
            std::cout << GroupSumLine(kind, group) << "\n\n";
            ++groups;
            column14 = column14 || (kind == StatementKind::TaxBook && group.column == 14);
        });
    if (groups == 0) std::cout << i18n::TrUtf8("No record is counted here.") << '\n';
    if (column14) {
        std::cout << i18n::TrUtf8(
                         "Column 14 holds records: when it does not sum to zero, the "
                         "statement and totals move it into column 13\n(and 13 into 12 "
                         "when 12 sums to zero). The groups above are the book's own "
                         "columns.")
                  << '\n';
    }
}

void RunRecords(const RecordsOptions& asked) {
    const LedgerChoice choice = ResolveLedgerChoice(asked.choice);
    const StatementKind kind = KindOf(asked.kind);
    RecordFilter filter;
    filter.month = asked.month;
    if (!asked.column.empty()) filter.column = ColumnOfText(kind, asked.column);
    const std::filesystem::path ledger = PathFromUtf8(choice.ledger);
    const MonthEnds monthEnds = BuildMonthEnds(static_cast<std::uint16_t>(choice.year));
    // A ledger that fails part-way (a partial last record, an amount that is no number, a
    // change while it was read)
    // ends the list where it failed: JSON is closed with the error in it, so that a script
    // never gets a document cut off.
    std::string failure;  // Windows-1250
    try {
        if (asked.json) {
            PrintJson(ledger, kind, choice.year, monthEnds, filter);
        } else {
            PrintTable(ledger, kind, choice.year, monthEnds, filter);
        }
    } catch (const LinkOutOfFolder& e) {
        failure = e.what();
    } catch (const LedgerError& e) {
        failure = e.what();
    } catch (const IoError& e) {
        failure = i18n::Tr("cannot read the ledger {1}: {2}", ProgramName(ledger), e.what());
    }
    if (failure.empty()) return;
    if (asked.json) std::cout << "],\"error\":" << JsonString(failure) << "}\n";
    std::cout.flush();
    throw std::runtime_error(TerminalText(failure));
}

}  // namespace

void AddRecordsCommand(CLI::App& app) {
    auto options = std::make_shared<RecordsOptions>();
    CLI::App* command =
        app.add_subcommand("records", i18n::TrUtf8("List the ledger records that each monthly "
                                                   "total is made of"));
    AddLedgerChoiceOptions(*command, options->choice);
    AddKindOption(*command, options->kind, KindNames::kOne,
                  i18n::TrUtf8("kpir (tax book, default) or pir (revenue register)"));
    MonthFrom(1, command->add_option("--month", options->month,
                                     i18n::TrUtf8("Only the records of this month, 1 to 12")));
    command->add_option("--column", options->column,
                        i18n::TrUtf8("Only this column: 7 to 14, -17-I or 19 (tax book); a rate "
                                     "such as 8.5 or 8,5 (revenue register); none: the records of "
                                     "no column"));
    command->add_flag("--json", options->json, i18n::TrUtf8("Print JSON instead of a table"));
    command->callback([options] { RunRecords(*options); });
}

}  // namespace txrv::cli
