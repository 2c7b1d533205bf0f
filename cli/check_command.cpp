// txrv-cli check: saved statements compared with what a fill would write now.
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/firm_argument.h"
#include "cli/firm_fill.h"
#include "cli/kind_option.h"
#include "cli/lazy_office.h"
#include "cli/month_option.h"
#include "cli/office_pool.h"
#include "cli/output_text.h"
#include "cli/parser_words.h"
#include "cli/record_text.h"
#include "firms/combo_items.h"
#include "firms/firm_description.h"
#include "firms/firm_list.h"
#include "firms/kept_books.h"
#include "i18n/figures.h"
#include "i18n/tr.h"
#include "office/system_source.h"
#include "platform/native_path.h"
#include "statements/statement_check.h"
#include "statements/title_search.h"
#include "text/windows1250.h"

namespace txrv::cli {
namespace {

// What `check` was asked for on the command line (UTF-8).
struct CheckOptions {
    std::string firm;
    // Left empty, the ledger and the statement are chosen from the firm's description in
    // CheckFirm.
    std::string ledger;
    std::string statement;
    std::string kind = "kpir";
    std::optional<int> month;  // none: the month the statement's file notes, else December
    bool all = false;
    bool keptOnly = false;  // the kinds each firm keeps, a kind all zero in the year skipped
    bool json = false;
    int offices = 0;  // --offices; 0: not given
};

// One statement checked, with the names it goes by (Windows-1250).
struct CheckedStatement {
    std::string firm;
    std::string statement;
    statements::CheckOutcome outcome;
    bool skipped = false;  // not checked: the firm keeps no such book (outcome.message says so)
};

// A firm whose statements could not even be looked for.
CheckedStatement Unchecked(const std::string& firm, std::string message) {
    // The statement name stays empty, which PrintJson shows as null. The Error status makes the
    // firm count as not done in RunCheck.
    CheckedStatement checked{firm, {}, {}};
    checked.outcome.status = statements::CheckStatus::Error;
    checked.outcome.message = std::move(message);
    return checked;
}

// The proposed statements of the chosen kinds, in their order; with keptOnly, a kind the
// firm keeps no figure of is marked skipped, with why.
std::vector<CheckedStatement> ProposedStatements(const firms::FirmItem& item,
                                                 const firms::StatementNames& names,
                                                 const CheckOptions& options) {
    // With keptOnly the kind option is passed over and both kinds are looked at; the callback sets
    // keptOnly just when no kind was typed.
    const std::vector<StatementKind> kinds = KindsOf(options.keptOnly ? kBothKinds : options.kind);
    // The ledgers are looked into for kept books just with keptOnly. Otherwise the kinds asked for
    // go in as they are, so a kind asked for by name is checked even if its figures are all zero.
    const firms::KeptBooks books = options.keptOnly ? firms::ChooseKeptBooks(item.folder, kinds)
                                                    : firms::KeptBooks{kinds, {}, 0};
    std::vector<CheckedStatement> planned;
    for (const StatementKind kind : kinds) {
        CheckedStatement& statement = planned.emplace_back();
        statement.firm = firms::ComboText(item.item);
        statement.statement = kind == StatementKind::TaxBook ? names.taxBook : names.revenue;
        // A skipped kind stays in the list, so that the output can name it and give the reason in
        // its place among the kinds.
        statement.skipped = books.Skips(kind);
        if (statement.skipped) {
            statement.outcome.message = i18n::Tr(
                "the ledger holds no figure of it in {1}; --kind {2} checks it all the same",
                books.statementYear, std::string(KindName(kind)));
        }
    }
    return planned;
}

// Checks the firm's statements of the chosen kinds, or the one named, with the window's
// choices after picking the firm unless the options name their own.
std::vector<CheckedStatement> CheckFirm(LazyOffice& office, const firms::FirmItem& item,
                                        const CheckOptions& options) {
    const std::string firm = firms::ComboText(item.item);
    std::vector<CheckedStatement> planned;  // in the order of the kinds, skipped ones too
    // One request serves all the planned statements: firm, folder, ledger, year and month are set
    // once, and the loop below changes just the statement name.
    statements::CheckRequest request;
    request.firm = firm;
    request.firmFolder = item.folder;
    // Without the option the request keeps its own default month limit.
    if (options.month) request.monthLimit = static_cast<std::uint16_t>(*options.month);
    firms::EntityDetails entity;  // whose the proposed statements are
    // A firm that cannot be described becomes a single Error entry instead of an exception, so
    // with --all the other firms are still checked. The checks themselves run after this block and
    // are not covered by its catch.
    try {
        const firms::FirmDescription described = firms::DescribeFirm(item.folder);
        if (!described.ledgers) {
            return {Unchecked(firm, i18n::Tr("the firm has no ledger file (*.DFX)"))};
        }
        // A ledger typed by the user wins over the preselected file. If there is neither, the firm
        // is reported as an error and no statement is looked at.
        if (!options.ledger.empty()) {
            request.ledgerFile = options.ledger;  // a name on disk, as typed
        } else if (const auto preselected = firms::PreselectedFile(*described.ledgers)) {
            request.ledgerFile = preselected->native;
        } else {
            return {Unchecked(
                firm, i18n::Tr("the firm's ledger files are all empty; name one with --ledger"))};
        }
        request.statementYear = described.statementYear;
        if (!options.statement.empty()) {
            // The option arrives in UTF-8 while the statement names here are Windows-1250, so it
            // is converted. This path leaves entity empty, which does no harm because a statement
            // named by the user is checked without it.
            planned.push_back({firm, Utf8ToWindows1250(options.statement), {}, false});
        } else if (!described.names) {
            return {Unchecked(firm, i18n::Tr("the firm has no Podmiot1.TXT, so no statement name "
                                             "is proposed; name one with --statement"))};
        } else {
            // The entity is kept for the loop below, which needs its name and NIP to check a
            // proposed statement.
            planned = ProposedStatements(item, *described.names, options);
            entity = described.entity;
        }
    } catch (const std::exception& e) {
        return {Unchecked(firm, e.what())};
    }
    // The office is asked for when a check calls this function, not before. A firm that returned
    // early above or whose statements are all skipped therefore needs no office from here.
    const auto app = [&]() -> office::Application& { return office.Get(); };
    for (CheckedStatement& statement : planned) {
        if (statement.skipped) continue;
        request.statementName = statement.statement;
        // A name given by the user is taken literally. A proposed name goes through the check that
        // also gets the firm's name and NIP.
        if (!options.statement.empty()) {
            statement.outcome = statements::CheckStatement(app, request);
            continue;
        }
        statements::FirmsStatement own =
            statements::CheckFirmsStatement(app, request, entity.name, entity.nip);
        // The check hands back the name of the statement it dealt with, and the output must show
        // that one rather than the name proposed.
        statement.statement = std::move(own.name);
        statement.outcome = std::move(own.outcome);
    }
    return planned;
}

// The word is returned untranslated: PrintJson writes it as it is, so scripts see the same word in
// every language, while the tables pass it through TrUtf8.
const char* StatusName(statements::CheckStatus status) {
    switch (status) {
        case statements::CheckStatus::Same:
            return i18n::TrMark("same");
        case statements::CheckStatus::Different:
            return i18n::TrMark("different");
        case statements::CheckStatus::Missing:
            return i18n::TrMark("missing");
        // Error leaves the switch for the return below, which also gives a value for a status not
        // listed. With no default case a compiler can warn when a new status is added.
        case statements::CheckStatus::Error:
            break;
    }
    return i18n::TrMark("error");
}

// Month 0 stands for a cell without a month; the table leaves the month out for it, and JSON says
// null.
std::string MonthJson(const statements::FigureCell& cell) {
    return cell.month == 0 ? "null" : std::to_string(cell.month);
}

// Tax-book columns above 14 are written as strings. The others, and all revenue columns, go out
// without quotes, so their text from ColumnText must be a valid JSON number.
std::string ColumnJson(StatementKind kind, const statements::FigureCell& cell) {
    const std::string text = ColumnText(kind, cell.ledgerColumn);
    const bool named = kind == StatementKind::TaxBook && cell.ledgerColumn > 14;
    return named ? "\"" + text + "\"" : text;
}

// The skipped flag is asked first, because no check has set the status of a skipped statement.
const char* StatusName(const CheckedStatement& checked) {
    return checked.skipped ? i18n::TrMark("skipped") : StatusName(checked.outcome.status);
}

// Writes one object without a line break or a comma after it; RunCheck puts the commas between
// objects. Texts go through JsonString for quoting, and empty ones become null, so a reader can
// tell a missing message from a given one.
void PrintJson(const CheckedStatement& checked) {
    const statements::CheckOutcome& outcome = checked.outcome;
    std::cout << "{\"firm\":" << JsonString(checked.firm) << ",\"statement\":"
              << (checked.statement.empty() ? "null" : JsonString(checked.statement))
              << ",\"status\":\"" << StatusName(checked) << "\",\"message\":"
              << (outcome.message.empty() ? "null" : JsonString(outcome.message))
              << ",\"uncounted_records\":" << outcome.tally.uncounted
              << ",\"uncounted_sum\":" << JsonNumber(outcome.tally.uncountedSum)
              << ",\"notes\":" << (outcome.notes.empty() ? "null" : JsonString(outcome.notes))
              << ",\"differences\":[";
    bool firstDifference = true;
    for (const statements::CellDifference& difference : outcome.differences) {
        // The comma comes before each entry but the first, so the array has none at its end. The
        // records and the uncounted list below are built the same way.
        std::cout << (firstDifference ? "" : ",") << "{\"cell\":\""
                  << statements::CellAddress(difference.cell.row, difference.cell.column)
                  << "\",\"month\":" << MonthJson(difference.cell)
                  << ",\"column\":" << ColumnJson(outcome.kind, difference.cell)
                  << ",\"saved\":" << (difference.saved ? JsonNumber(*difference.saved) : "null");
        // A saved cell that holds no number has saved as null, and this extra key shows what
        // stands there instead. The key is absent when there is a number.
        if (!difference.saved) std::cout << ",\"saved_text\":" << JsonString(difference.savedText);
        std::cout << ",\"now\":" << JsonNumber(difference.now) << ",\"records\":[";
        bool firstRecord = true;
        // These are the ledger records that make up the figure called now. The array stays empty
        // when there are none.
        statements::ForEachRecordBehind(
            outcome, difference.cell, [&](const CountedRecord& counted) {
                std::cout << (firstRecord ? "" : ",") << RecordJson(outcome.kind, counted);
                firstRecord = false;
            });
        std::cout << "]}";
        firstDifference = false;
    }
    std::cout << "],\"uncounted\":[";
    bool firstUncounted = true;
    // Records without a column belong to no difference, so they get a list of their own, written
    // whatever the status is.
    statements::ForEachUncountedRecord(outcome, [&](const CountedRecord& counted) {
        std::cout << (firstUncounted ? "" : ",") << RecordJson(outcome.kind, counted);
        firstUncounted = false;
    });
    std::cout << "]}";
}

// Prints a heading line, then the message and notes if there are any, then each differing cell
// with its records, and last the records not counted. Names and messages pass through TerminalText
// before they reach the terminal.
void PrintTable(const CheckedStatement& checked) {
    const statements::CheckOutcome& outcome = checked.outcome;
    std::cout << TerminalText(checked.firm) << "  " << TerminalText(checked.statement) << "  "
              << i18n::TrUtf8(StatusName(checked));
    if (outcome.status == statements::CheckStatus::Different) {
        // One cell and several cells are separate texts, so that each can be translated as a
        // whole.
        std::cout << (outcome.differences.size() == 1
                          ? i18n::TrUtf8(" (1 cell)")
                          : i18n::TrUtf8(" ({1} cells)", outcome.differences.size()));
    }
    std::cout << '\n';
    if (!outcome.message.empty()) std::cout << "  " << TerminalText(outcome.message) << '\n';
    if (!outcome.notes.empty()) std::cout << "  " << TerminalText(outcome.notes) << '\n';
    for (const statements::CellDifference& difference : outcome.differences) {
        const statements::FigureCell& cell = difference.cell;
        std::cout << "  " << statements::CellAddress(cell.row, cell.column);
        if (cell.month != 0) std::cout << i18n::TrUtf8("  month {1}", cell.month);
        // For revenue the ledger column stands for a rate and is labelled so; the tax book shows
        // it as a column.
        std::cout << (outcome.kind == StatementKind::Revenue
                          ? i18n::TrUtf8("  rate {1}", ColumnShown(outcome.kind, cell.ledgerColumn))
                          : i18n::TrUtf8("  column {1}",
                                         ColumnShown(outcome.kind, cell.ledgerColumn)))
                  << i18n::TrUtf8("  saved {1}",
                                  difference.saved
                                      ? i18n::MoneyText(*difference.saved)
                                      : "\"" + TerminalText(difference.savedText) + "\"")
                  << i18n::TrUtf8("  now {1}", i18n::MoneyText(difference.now));
        // The sign tells the direction: saved 100.00 and now 120.00 give 20.00, and a figure that
        // went down gives a negative one. A saved text has nothing to subtract, so the part is
        // left out.
        if (difference.saved)
            std::cout << i18n::TrUtf8("  difference {1}",
                                      i18n::MoneyText(difference.now - *difference.saved));
        std::cout << '\n';
        // The table header waits for the first record. If none comes, the flag is still false and
        // the line below says so instead of leaving a header with nothing under it.
        bool any = false;
        statements::ForEachRecordBehind(outcome, cell, [&](const CountedRecord& counted) {
            if (!any) std::cout << RecordTableHeader() << '\n';
            any = true;
            std::cout << RecordTableLine(outcome.kind, counted) << '\n';
        });
        if (!any)
            std::cout << i18n::TrUtf8("    no record of the ledger is counted there now") << '\n';
    }
    bool anyUncounted = false;
    statements::ForEachUncountedRecord(outcome, [&](const CountedRecord& counted) {
        // The heading and the table header are printed once, before the first such record, and not
        // at all when every record was counted.
        if (!anyUncounted)
            std::cout << i18n::TrUtf8("  not counted (no column)") << '\n'
                      << RecordTableHeader() << '\n';
        anyUncounted = true;
        std::cout << RecordTableLine(outcome.kind, counted) << '\n';
    });
}

// Collects the firms, checks them through the offices, prints each statement as it is told and
// ends with the totals. The exception at the end is how the caller learns that some statement is
// not the same.
void RunCheck(const CheckOptions& options) {
    std::vector<firms::FirmItem> firms;
    if (options.all) {
        firms = WorkingDirectoryFirms();
    } else {
        firms.push_back(FirmFolderArgument(options.firm));
    }
    std::map<statements::CheckStatus, int> counts;
    int skippedCount = 0;
    bool first = true;
    // The array is opened before any check, since the statements are printed one by one and not
    // gathered first.
    if (options.json) std::cout << "{\"statements\":[";
    // The firms dealt out to the offices, each with its own; told in the firms' order.
    const int offices = OfficesToUse(options.offices, firms.size());
    std::vector<LazyOffice> officeOf(offices);
    // There is a slot for each firm from the start. A call of checkFirm writes just the slot of
    // its own firm and the vector does not grow, so calls for different firms do not touch the
    // same element.
    std::vector<std::vector<CheckedStatement>> checks(firms.size());
    const auto checkFirm = [&](std::size_t item, int number) {
        // The item chooses the firm and the number the office, so two calls with the same number
        // share one office and must not overlap.
        checks[item] = CheckFirm(officeOf[number], firms[item], options);
    };
    // This changes the counts and the comma flag and writes to the output without a lock, so it
    // must be called for one firm at a time and after that firm's check has filled its slot.
    const auto tell = [&](std::size_t item) {
        for (const CheckedStatement& checked : checks[item]) {
            // Skipped statements are counted apart, so they do not make the command report a
            // failure.
            if (checked.skipped) {
                ++skippedCount;
            } else {
                ++counts[checked.outcome.status];
            }
            if (options.json) {
                if (!first) std::cout << ',';
                PrintJson(checked);
            } else {
                PrintTable(checked);
            }
            first = false;
            // Flushing after each statement lets a user or a program reading a pipe follow a long
            // run.
            std::cout.flush();
        }
    };
    DealOut(offices, firms.size(), SeparateChains(firms.size()), checkFirm, tell);
    std::string summary;
    // The order of the summary is fixed here. Reading a status that did not occur adds it to the
    // map as 0, so all four are listed: one equal and two missing statements give
    // "same":1,"different":0,"missing":2,"error":0 in JSON.
    for (const statements::CheckStatus status :
         {statements::CheckStatus::Same, statements::CheckStatus::Different,
          statements::CheckStatus::Missing, statements::CheckStatus::Error}) {
        if (options.json) {
            summary += std::string(summary.empty() ? "" : ",") + "\"" + StatusName(status) +
                       "\":" + std::to_string(counts[status]);
        } else {
            summary += std::string(summary.empty() ? "" : ", ") + i18n::TrUtf8(StatusName(status)) +
                       " " + std::to_string(counts[status]);
        }
    }
    if (options.json) {
        // This closes the array opened at the start. JSON has the skipped count even when it is 0,
        // so its keys stay the same, while the text summary names it just above 0.
        std::cout << "],\"summary\":{" << summary << ",\"skipped\":" << skippedCount << "}}\n";
    } else {
        if (skippedCount > 0) summary += i18n::TrUtf8(", skipped {1}", skippedCount);
        std::cout << i18n::TrUtf8("Summary: {1}", summary) << '\n';
    }
    // The output is complete and flushed before the exception below leaves the function.
    std::cout.flush();
    // Each statement has said what it is; a script learns that one is not the same.
    if (counts[statements::CheckStatus::Different] + counts[statements::CheckStatus::Missing] +
            counts[statements::CheckStatus::Error] >
        0) {
        throw StatementsNotDone("");
    }
}

}  // namespace

void AddCheckCommand(CLI::App& app) {
    // The options outlive this function: the parser writes into their fields and runs the callback
    // later, when the command line is parsed. The callback's copy of the pointer keeps them alive.
    auto options = std::make_shared<CheckOptions>();
    CLI::App* check = app.add_subcommand(
        "check", i18n::TrUtf8("Compare saved statements with what a fill would write now from "
                              "the ledger"));
    CLI::Option* firm =
        check->add_option("--firm", options->firm,
                          i18n::TrUtf8("the firm folder's name, as txrv-cli firms lists it"));
    CLI::Option* all = check->add_flag("--all", options->all,
                                       i18n::TrUtf8("check the proposed statements of every firm"));
    // The parser refuses the two together. Neither is marked as required, so the callback has to
    // catch the case where both are missing.
    firm->excludes(all);
    CLI::Option* ledger = check->add_option(
        "--ledger", options->ledger,
        i18n::TrUtf8("the ledger file in the firm's folder (default: the largest)"));
    CLI::Option* statement =
        check->add_option("--statement", options->statement,
                          i18n::TrUtf8("the statement workbook's name (default: the proposed "
                                       "name of the kind)"));
    CLI::Option* kind = AddKindOption(*check, options->kind, KindNames::kOneOrBoth,
                                      i18n::TrUtf8("the statement kind when no name is given"));
    MonthFrom(
        1, check->add_option("--month", options->month,
                             i18n::TrUtf8("the last month the tax book counted when it was filled "
                                          "(default: the month its file notes, else 12)")));
    check->add_flag("--json", options->json, i18n::TrUtf8("Print JSON"));
    AddOfficesOption(*check, options->offices);
    // A ledger or statement name belongs to one firm, so neither goes with a run over every firm.
    all->excludes(ledger)->excludes(statement);
    // A statement given by name is checked without choosing kinds, so a kind beside it would have
    // no effect.
    kind->excludes(statement);
    check->callback([options, check] {
        if (!options->all && !check->count("--firm")) throw FirmOrAllMissing();
        // Plain --all checks the books each firm keeps, but --all with --kind checks the kinds
        // named even when the ledger has no figure of them. With --firm and no kind the default
        // kpir applies.
        options->keptOnly = options->all && !check->count("--kind");
        RunCheck(*options);
    });
}

}  // namespace txrv::cli
