// txrv-cli totals: a ledger's monthly totals as a table or as JSON.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/ledger_list.h"
#include "calendar/day_number.h"
#include "calendar/month_ends.h"
#include "cli/commands.h"
#include "ledger/revenue_totals.h"
#include "ledger/tax_book_totals.h"
#include "platform/io_error.h"
#include "platform/native_path.h"

namespace txrv::cli {
namespace {

// What `totals` was asked for on the command line.
struct TotalsOptions {
    std::string ledger;  // a path on disk, as the user typed it; with firm, a file of the firm
    std::string firm;    // a firm folder of the current directory, or empty
    int year = 0;
    std::string kind = "kpir";
    int month = 12;  // the tax book's month limit; accepted but unused for the register
    bool json = false;
};

// The total rounded to the nearest double, shortest text that reads back the same.
std::string JsonNumber(long double total) {
    const double value = static_cast<double>(total);
    if (value == 0) return "0";  // negative zero too
    if (!std::isfinite(value)) return "null";
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The total with two decimals, as a bookkeeper reads it.
std::string Money(long double total) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(total));
    const std::string result = text;
    return result == "-0.00" ? "0.00" : result;
}

std::string Cell(const std::string& text, std::size_t width) {
    return text.size() >= width ? " " + text : std::string(width - text.size(), ' ') + text;
}

void PrintTable(std::ostream& out, const char* const headers[], int columns,
                const long double (&at)[12][8]) {
    constexpr std::size_t kWidth = 14;
    out << "Month";
    for (int c = 0; c < columns; ++c) out << Cell(headers[c], kWidth);
    out << '\n';
    for (int m = 0; m < 12; ++m) {
        out << (m < 9 ? "   0" : "   ") << m + 1;
        for (int c = 0; c < columns; ++c) out << Cell(Money(at[m][c]), kWidth);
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

void PrintTaxBook(std::ostream& out, const TotalsOptions& options, const TaxBookTotals& totals) {
    if (options.json) {
        out << "{\"kind\":\"kpir\",\"year\":" << options.year
            << ",\"month_limit\":" << options.month << ',';
        PrintJsonMonths(out, totals.at, 8);
        out << ",\"year_start_sum\":" << JsonNumber(totals.YearStartSum)
            << ",\"period_last_amount\":" << JsonNumber(totals.PeriodLastAmount)
            << ",\"code19_sum\":" << JsonNumber(totals.Code19Sum) << "}\n";
        return;
    }
    out << "Tax book (KPiR) " << options.year << ", months 1 to " << options.month
        << ", columns 7 to 14\n";
    static const char* const kHeaders[] = {"7", "8", "9", "10", "11", "12", "13", "14"};
    PrintTable(out, kHeaders, 8, totals.at);
    out << "Inventory at the start of the year (-17-I): " << Money(totals.YearStartSum) << '\n'
        << "Last inventory of the period (-17-I):       " << Money(totals.PeriodLastAmount) << '\n'
        << "Sum of code 19:                             " << Money(totals.Code19Sum) << '\n';
}

void PrintRevenue(std::ostream& out, const TotalsOptions& options, const RevenueTotals& totals) {
    if (options.json) {
        out << "{\"kind\":\"pir\",\"year\":" << options.year << ',';
        PrintJsonMonths(out, totals.at, 6);
        out << "}\n";
        return;
    }
    out << "Revenue register (PiR) " << options.year << ", by lump-sum rate\n";
    static const char* const kHeaders[] = {"-20", "-17", "-8.5", "-5.5", "-3", "-10"};
    PrintTable(out, kHeaders, 6, totals.at);
}

// With --firm: the firm's preselected ledger unless --ledger names one of its files, and
// the firm's statement year unless --year is given, as the window would take them.
TotalsOptions ForFirm(TotalsOptions options) {
    if (options.firm.empty()) {
        if (options.ledger.empty() || options.year == 0) {
            throw std::runtime_error("--ledger and --year are needed unless --firm is given");
        }
        return options;
    }
    // Names on the command line are the names on disk.
    const std::filesystem::path folder = ResolveCase(options.firm);
    const auto ledgers = app::ListLedgers(folder);
    if (!ledgers) throw std::runtime_error("the firm " + options.firm + " has no ledger file");
    std::filesystem::path ledger = options.ledger;
    if (ledger.empty()) {
        if (!ledgers->selected) {
            throw std::runtime_error("the ledger files of the firm " + options.firm +
                                     " are all empty; name one with --ledger");
        }
        ledger = ledgers->files[*ledgers->selected].native;
    }
    options.ledger = ResolveCase(folder / ledger).string();
    if (options.year == 0) options.year = app::DeriveStatementYear(ProgramName(folder));
    return options;
}

// Adds the ledger up as asked and prints it; throws with a message on any failure.
void RunTotals(const TotalsOptions& asked) {
    const TotalsOptions options = ForFirm(asked);
    if (!DayNumbersHoldYear(options.year)) {
        throw std::runtime_error("the ledger's day numbers cannot hold the year " +
                                 std::to_string(options.year) + "; only " +
                                 std::to_string(kFirstDayNumberYear) + " to " +
                                 std::to_string(kLastDayNumberYear) + " can be added up");
    }
    const std::filesystem::path ledger(options.ledger);
    const MonthEnds monthEnds = BuildMonthEnds(static_cast<std::uint16_t>(options.year));
    try {
        if (options.kind == "pir") {
            PrintRevenue(std::cout, options, AddUpRevenue(ledger, monthEnds));
        } else {
            PrintTaxBook(
                std::cout, options,
                AddUpTaxBook(ledger, monthEnds, static_cast<std::uint16_t>(options.month)));
        }
    } catch (const IoError& e) {
        throw std::runtime_error("cannot read the ledger " + options.ledger + ": " + e.what());
    }
}

// Accepts a year of one to four digits (1 to 9999), with a message that says so.
CLI::Validator YearText() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            int year = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), year);
            if (error != std::errc() || end != text.data() + text.size() || year < 1 ||
                year > 9999) {
                return "\"" + text + "\" is not a year; give one such as 2024";
            }
            return {};
        },
        "YEAR");
}

}  // namespace

void AddTotalsCommand(CLI::App& app) {
    auto options = std::make_shared<TotalsOptions>();
    CLI::App* command = app.add_subcommand(
        "totals", "Print a ledger's monthly totals (tax book or revenue register)");
    command->add_option("--ledger", options->ledger,
                        "The ledger file (.DFX); with --firm, one of the firm's files");
    command->add_option("--year", options->year, "The statement year, e.g. 2024")
        ->check(YearText());
    command->add_option("--firm", options->firm,
                        "A firm folder: its preselected ledger and statement year");
    command
        ->add_option("--kind", options->kind, "kpir (tax book, default) or pir (revenue register)")
        ->check(CLI::IsMember({"kpir", "pir"}));
    command
        ->add_option("--month", options->month, "The tax book's last month, 0 to 12 (default 12)")
        ->check(CLI::Range(0, 12));
    command->add_flag("--json", options->json, "Print JSON instead of a table");
    command->callback([options] { RunTotals(*options); });
}

}  // namespace txrv::cli
