// txrv-cli totals: a ledger's monthly totals as a table or as JSON.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "calendar/month_ends.h"
#include "cli/commands.h"
#include "cli/kind_option.h"
#include "cli/ledger_choice.h"
#include "cli/month_option.h"
#include "cli/output_text.h"
#include "i18n/figures.h"
#include "i18n/tr.h"
#include "ledger/ledger_error.h"
#include "ledger/revenue_totals.h"
#include "ledger/tax_book_totals.h"
#include "platform/io_error.h"
#include "platform/link_reach.h"
#include "platform/native_path.h"
#include "statements/statement_figures.h"
#include "statements/statements.h"
#include "text/windows1250.h"

namespace txrv::cli {
namespace {

// What `totals` was asked for on the command line.
struct TotalsOptions {
    LedgerChoice choice;
    std::string kind = "kpir";
    int month = 12;  // the tax book's month limit; accepted but unused for the register
    bool json = false;
};

// A right-aligned cell of the table, a blank before it however wide it is.
std::string Cell(const std::string& text, std::size_t width) {
    return " " + PaddedLeft(text, width - 1);
}

void PrintTable(std::ostream& out, const std::vector<std::string>& headers,
                const long double (&at)[12][8]) {
    constexpr std::size_t kWidth = 14;
    const std::string month = i18n::TrUtf8("Month");
    out << month;
    for (const std::string& header : headers) out << Cell(header, kWidth);
    out << '\n';
    for (int m = 0; m < 12; ++m) {
        out << PaddedLeft((m < 9 ? "0" : "") + std::to_string(m + 1), DisplayWidth(month));
        for (std::size_t c = 0; c < headers.size(); ++c) {
            out << Cell(i18n::MoneyText(at[m][c]), kWidth);
        }
        out << '\n';
    }
}

void PrintJsonMonths(std::ostream& out, const long double (&at)[12][8], int columns) {
    out << "\"months\":[";
    for (int m = 0; m < 12; ++m) {
        out << (m == 0 ? "[" : ",[");
        for (int c = 0; c < columns; ++c) out << (c == 0 ? "" : ",") << JsonNumber(at[m][c]);
        out << ']';
    }
    out << ']';
}

// The tally as JSON fields, after the totals: records of the year's months, and those of the
// statement's form that fall into no column.
void PrintJsonTally(std::ostream& out, const RecordTally& tally) {
    out << ",\"records_in_months\":" << tally.recordsInMonths
        << ",\"uncounted_records\":" << tally.uncounted
        << ",\"uncounted_sum\":" << JsonNumber(tally.uncountedSum);
}

// The statement's columns 9 and 14 of month m (0 to 11): not the ledger's records of those
// codes but the sheet's sums 7 + 8 and 12 + 13 of the cells a fill writes (doubles, as the
// sheet adds).
double SheetSum(const TaxBookTotals& totals, int m, int first) {
    const long double(&month)[8] = totals.at[m];
    const double sum =
        static_cast<double>(month[first - 7]) + static_cast<double>(month[first + 1 - 7]);
    return statements::SumFigure(sum, totals.source,
                                 statements::FigurePlace({0, 0, m + 1, first == 7 ? 9 : 14}));
}

void PrintTaxBook(std::ostream& out, const TotalsOptions& options, const TaxBookTotals& totals) {
    // Made before anything is printed: a sum that is no number ends the command.
    double sums[12][2];
    for (int m = 0; m < 12; ++m) {
        sums[m][0] = SheetSum(totals, m, 7);
        sums[m][1] = SheetSum(totals, m, 12);
    }
    if (options.json) {
        out << "{\"kind\":\"" << KindName(StatementKind::TaxBook)
            << "\",\"year\":" << options.choice.year << ",\"month_limit\":" << options.month << ',';
        PrintJsonMonths(out, totals.at, 8);
        out << ",\"sums_9_14\":[";
        for (int m = 0; m < 12; ++m) {
            out << (m == 0 ? "[" : ",[") << JsonNumber(sums[m][0]) << ',' << JsonNumber(sums[m][1])
                << ']';
        }
        out << ']';
        out << ",\"year_start_sum\":" << JsonNumber(totals.YearStartSum)
            << ",\"period_last_amount\":" << JsonNumber(totals.PeriodLastAmount)
            << ",\"code19_sum\":" << JsonNumber(totals.Code19Sum);
        PrintJsonTally(out, totals.tally);
        out << "}\n";
        return;
    }
    out << i18n::TrUtf8(
               "Tax book (KPiR) {1}, months 1 to {2}, columns 7 to 14 as the statement "
               "shows them (9 and 14 are its sums 7+8 and 12+13)",
               options.choice.year, options.month)
        << '\n';
    const std::vector<std::string> headers = {"7",  "8",  "9=7+8", "10",
                                              "11", "12", "13",    "14=12+13"};
    long double shown[12][8];
    for (int m = 0; m < 12; ++m) {
        for (int c = 0; c < 8; ++c) shown[m][c] = totals.at[m][c];
        shown[m][9 - 7] = sums[m][0];
        shown[m][14 - 7] = sums[m][1];
    }
    PrintTable(out, headers, shown);
    // Translators: the three labels end in the same column.
    out << i18n::TrUtf8("Inventory at the start of the year (-17-I): {1}",
                        i18n::MoneyText(totals.YearStartSum))
        << '\n'
        << i18n::TrUtf8("Last inventory of the period (-17-I):       {1}",
                        i18n::MoneyText(totals.PeriodLastAmount))
        << '\n'
        << i18n::TrUtf8("Sum of code 19:                             {1}",
                        i18n::MoneyText(totals.Code19Sum))
        << '\n';
}

void PrintRevenue(std::ostream& out, const TotalsOptions& options, const RevenueTotals& totals) {
    if (options.json) {
        out << "{\"kind\":\"" << KindName(StatementKind::Revenue)
            << "\",\"year\":" << options.choice.year << ',';
        PrintJsonMonths(out, totals.at, 6);
        PrintJsonTally(out, totals.tally);
        out << "}\n";
        return;
    }
    out << i18n::TrUtf8("Revenue register (PiR) {1}, by lump-sum rate", options.choice.year)
        << '\n';
    std::vector<std::string> headers;
    for (int rate = 1; rate <= 6; ++rate) headers.push_back(i18n::RateText(RevenueRateText(rate)));
    PrintTable(out, headers, totals.at);
}

// Adds the ledger up as asked and prints it; throws with a message on any failure.
void RunTotals(const TotalsOptions& asked) {
    TotalsOptions options = asked;
    options.choice = ResolveLedgerChoice(asked.choice);
    const std::filesystem::path ledger = PathFromUtf8(options.choice.ledger);
    const MonthEnds monthEnds = BuildMonthEnds(static_cast<std::uint16_t>(options.choice.year));
    const auto year = static_cast<std::uint16_t>(options.choice.year);
    // What a fill would say after saving goes to stderr, apart from the figures.
    const auto sayNotes = [&](const RecordTally& tally) {
        const std::string notes = statements::TallyNotes(tally, year);
        if (!notes.empty()) std::cerr << TerminalText(notes) << '\n';
    };
    try {
        if (KindOf(options.kind) == StatementKind::Revenue) {
            const RevenueTotals totals = AddUpRevenue(ledger, monthEnds);
            // Printed only when a fill would write every figure.
            statements::RevenueFigures(totals);
            PrintRevenue(std::cout, options, totals);
            sayNotes(totals.tally);
        } else {
            const TaxBookTotals totals =
                AddUpTaxBook(ledger, monthEnds, static_cast<std::uint16_t>(options.month));
            statements::TaxBookFigures(totals);
            PrintTaxBook(std::cout, options, totals);
            sayNotes(totals.tally);
        }
    } catch (const LinkOutOfFolder& e) {
        std::cout.flush();
        throw std::runtime_error(Windows1250ToUtf8(e.what()));
    } catch (const LedgerError& e) {
        std::cout.flush();
        throw std::runtime_error(TerminalText(e.what()));
    } catch (const IoError& e) {
        throw std::runtime_error(i18n::TrUtf8("cannot read the ledger {1}: {2}",
                                              options.choice.ledger, Windows1250ToUtf8(e.what())));
    }
}

}  // namespace

void AddTotalsCommand(CLI::App& app) {
    auto options = std::make_shared<TotalsOptions>();
    CLI::App* command = app.add_subcommand(
        "totals", i18n::TrUtf8("Print a ledger's monthly totals (tax book or revenue register)"));
    AddLedgerChoiceOptions(*command, options->choice);
    AddKindOption(*command, options->kind, KindNames::kOne,
                  i18n::TrUtf8("kpir (tax book, default) or pir (revenue register)"));
    MonthFrom(0,
              command->add_option("--month", options->month,
                                  i18n::TrUtf8("The tax book's last month, 0 to 12 (default 12)")));
    command->add_flag("--json", options->json, i18n::TrUtf8("Print JSON instead of a table"));
    command->callback([options] { RunTotals(*options); });
}

}  // namespace txrv::cli
