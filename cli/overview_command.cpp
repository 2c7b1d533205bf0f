// txrv-cli overview: every firm of the working directory at a glance, its figures and where
// its statements stand.
#include <chrono>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/firm_argument.h"
#include "cli/kind_option.h"
#include "cli/lazy_office.h"
#include "cli/month_option.h"
#include "cli/office_pool.h"
#include "cli/output_text.h"
#include "cli/overview_text.h"
#include "firms/firm_list.h"
#include "i18n/tr.h"
#include "platform/native_path.h"
#include "platform/terminal.h"
#include "statements/firm_overview.h"
#include "statements/overview_workbook.h"
#include "statements/statement_run.h"
#include "text/windows1250.h"

namespace txrv::cli {
namespace {

// The command's options as parsed. AddOverviewCommand binds them to the command line, and
// RunOverview reads them once keptOnly is set from whether --kind was given.
struct OverviewOptions {
    std::optional<int> month;  // none: the month each tax book's file notes, else December
    std::string kind = kBothKinds;
    bool keptOnly = false;  // no --kind: the books each firm keeps, as fill --all takes them
    bool json = false;
    bool details = false;  // --long
    std::string workbook;  // UTF-8; empty: none
    int offices = 0;       // --offices; 0: not given
};

// What the summary line counts.
struct OverviewSummary {
    // firms and firmsNotRead count firms, the other three statements: a firm with two statements
    // up to date adds 2 to upToDate.
    int firms = 0;
    int firmsNotRead = 0;
    int upToDate = 0;
    int toFill = 0;
    int toLookAt = 0;

    void Add(const statements::FirmOverview& firm) {
        ++firms;
        if (!firm.error.empty()) ++firmsNotRead;
        for (const statements::StatementStanding& standing : firm.statements) {
            // Three separate tests, not a choice of one, so the counts need not add up to the
            // number of statements.
            if (standing.status == statements::StandingStatus::Same) ++upToDate;
            if (statements::NeedsFill(standing)) ++toFill;
            if (statements::NeedsLook(standing)) ++toLookAt;
        }
    }
};

// When the file last changed, in local time, for JSON: "2024-12-31 17:05:09".
std::string ChangeTime(std::filesystem::file_time_type changed) {
    const std::tm local = LocalChangeTime(changed);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// An empty text means there is nothing to tell, and JSON readers get null rather than "".
std::string NullOr(const std::string& windows1250) {
    return windows1250.empty() ? "null" : JsonString(windows1250);
}

// One firm as a JSON object, put together by hand. The folder is already UTF-8 and goes through
// JsonUtf8String; the firm's other free texts are Windows-1250 and go through JsonString. A
// missing ledger, tax book or revenue register stays in the object as null, so its keys are the
// same for every firm.
std::string FirmJson(const statements::FirmOverview& firm) {
    std::string json = "{\"folder\":" + JsonUtf8String(FolderText(firm.folder)) +
                       ",\"firm\":" + JsonString(firm.firm) + ",\"name\":" + NullOr(firm.name) +
                       ",\"nip\":" + NullOr(firm.nip) +
                       ",\"nip_valid\":" + (firm.nipValid ? "true" : "false") +
                       ",\"year\":" + std::to_string(firm.statementYear) + ",\"ledger\":";
    if (firm.ledger.empty()) {
        json += "null";
    } else {
        json += "{\"file\":" + JsonString(firm.ledger) +
                ",\"size\":" + std::to_string(firm.ledgerSize) + ",\"changed\":" +
                (firm.ledgerChanged ? "\"" + ChangeTime(*firm.ledgerChanged) + "\"" : "null") + "}";
    }
    json += ",\"tax_book\":";
    if (const auto& book = firm.taxBook) {
        json +=
            "{\"revenue\":" + JsonNumber(book->revenue) + ",\"costs\":" + JsonNumber(book->costs) +
            ",\"stock_at_start\":" + JsonNumber(book->stockAtStart) +
            ",\"stock_at_end\":" + JsonNumber(book->stockAtEnd) +
            ",\"income\":" + JsonNumber(book->income) + ",\"loss\":" + JsonNumber(book->loss) + "}";
    } else {
        json += "null";
    }
    json += ",\"revenue_register\":";
    if (const auto& revenue = firm.revenue) {
        json += "{\"rates\":{";
        // Rates are numbered from 1 but stored from 0: rate 1 is perRate[0], rate 6 perRate[5].
        for (int rate = 1; rate <= 6; ++rate) {
            json += std::string(rate == 1 ? "" : ",") + "\"" + std::string(RevenueRateText(rate)) +
                    "\":" + JsonNumber(revenue->perRate[rate - 1]);
        }
        json += "},\"all\":" + JsonNumber(revenue->all) + "}";
    } else {
        json += "null";
    }
    json += ",\"statements\":[";
    // Commas go before each statement but the first, so an empty list gives a plain [].
    bool first = true;
    for (const statements::StatementStanding& standing : firm.statements) {
        json += std::string(first ? "" : ",") + "{\"kind\":\"" + KindName(standing.kind) +
                "\",\"name\":" + JsonString(standing.name) + ",\"status\":\"" +
                statements::StandingStatusName(standing.status) +
                "\",\"different_cells\":" + std::to_string(standing.differentCells) +
                ",\"older_than_ledger\":" + (standing.olderThanLedger ? "true" : "false") +
                ",\"filled_up_to\":" +
                (standing.filledUpTo ? std::to_string(*standing.filledUpTo) : "null") +
                ",\"message\":" + NullOr(standing.message) + "}";
        first = false;
    }
    return json + "],\"ledger_note\":" + NullOr(firm.ledgerNote) +
           ",\"error\":" + NullOr(firm.error) + "}";
}

// The whole run: the workbook's name is checked, the firms are listed, each is looked at under an
// office's number and told in order on this thread, then come the summary and the workbook.
void RunOverview(const OverviewOptions& options) {
    // This office serves only the workbook, its check and its saving; without --workbook it is
    // never started. The firms use those in officeOf.
    LazyOffice office;
    const auto getOffice = [&]() -> office::Application& { return office.Get(); };
    // Only a new file or an earlier overview is written: refused before any work, and looked
    // at again right before saving, since files change meanwhile.
    const std::string workbookName = Utf8ToWindows1250(options.workbook);
    const auto refuseWorkbook = [&] {
        if (options.workbook.empty()) return;
        if (const auto refusal = statements::OverviewFileRefusal(getOffice, workbookName)) {
            throw std::runtime_error(Windows1250ToUtf8(*refusal));
        }
    };
    refuseWorkbook();
    const std::vector<firms::FirmItem> firms = WorkingDirectoryFirms();
    // Without --kind the name is still "both", so both kinds are asked for and keptOnly lets
    // OverviewFirm leave out the books a firm does not keep.
    const std::vector<StatementKind> kinds = KindsOf(options.kind);
    std::optional<std::uint16_t> month;
    if (options.month) month = static_cast<std::uint16_t>(*options.month);

    std::vector<std::string> folders;
    for (const firms::FirmItem& item : firms)
        folders.push_back(TerminalUtf8(FolderText(item.folder)));
    // A table read on a terminal fits its width; one kept in a file, 80 columns.
    const OverviewTable table(TerminalWidth(Stream::kOutput).value_or(80), folders, kinds);

    OverviewSummary summary;
    if (options.json) {
        // The JSON goes out in pieces: the array opened here, one object per firm from tell, the
        // closing bracket with the summary.
        std::cout << "{\"firms\":[";
    } else {
        std::cout << table.Header();
    }
    bool first = true;
    // The firms dealt out to the offices, each with its own; told in the firms' order.
    const int offices = OfficesToUse(options.offices, firms.size());
    // One holder per office number, each used only by the thread working under that number, so
    // none needs a lock; an office is obtained when a firm first asks for it.
    std::vector<LazyOffice> officeOf(offices);
    // Sized up front, so each thread writes an element of its own and nothing moves; tell reads an
    // element only after its item is done.
    std::vector<statements::FirmOverview> overviews(firms.size());
    const auto look = [&](std::size_t item, int number) {
        LazyOffice& own = officeOf[number];
        const auto getOwn = [&]() -> office::Application& { return own.Get(); };
        overviews[item] =
            statements::OverviewFirm(getOwn, firms[item].folder, kinds, month, options.keptOnly);
    };
    // Runs on this thread only, one firm at a time, so summary, first and std::cout need no lock.
    const auto tell = [&](std::size_t item) {
        const statements::FirmOverview& firm = overviews[item];
        summary.Add(firm);
        if (options.json) {
            std::cout << (first ? "" : ",") << FirmJson(firm);
        } else {
            std::cout << table.Rows(firm, options.details);
        }
        first = false;
        // Each firm shows as soon as it is told, even in a pipe, rather than when the buffer
        // fills.
        std::cout.flush();
    };
    // Each firm is a chain of its own, so a free office takes the next firm at once. A failure in
    // look is rethrown here, and then neither summary nor workbook follows.
    DealOut(offices, firms.size(), SeparateChains(firms.size()), look, tell);
    if (options.json) {
        std::cout << "],\"summary\":{\"firms\":" << summary.firms
                  << ",\"firms_not_read\":" << summary.firmsNotRead
                  << ",\"up_to_date\":" << summary.upToDate << ",\"to_fill\":" << summary.toFill
                  << ",\"to_look_at\":" << summary.toLookAt << "}}\n";
    } else {
        std::cout << i18n::TrUtf8(
                         "Summary: firms {1} (not read {2}), statements up to date {3}, "
                         "to fill {4}, to look at {5}",
                         summary.firms, summary.firmsNotRead, summary.upToDate, summary.toFill,
                         summary.toLookAt)
                  << '\n';
    }
    // The overview is out before the workbook is tried, so a refusal or failed saving comes after
    // it.
    std::cout.flush();
    if (!options.workbook.empty()) {
        refuseWorkbook();
        const std::filesystem::path file = statements::WorkDir() / NativePath(workbookName);
        statements::SaveOverviewWorkbook(office.Get(), overviews, file);
        // Stdout stays the overview alone, for scripts.
        std::cerr << i18n::TrUtf8("Zapisano {1}", TerminalUtf8(PathUtf8(file))) << '\n';
    }
}

}  // namespace

void AddOverviewCommand(CLI::App& app) {
    // Shared because parsing happens after this function returns: the options write into the
    // struct by reference, and the callback's copy keeps it alive.
    auto options = std::make_shared<OverviewOptions>();
    CLI::App* overview = app.add_subcommand(
        "overview", i18n::TrUtf8("Every firm of the working directory: its figures and its "
                                 "statements' state"));
    MonthFrom(1, overview->add_option(
                     "--month", options->month,
                     i18n::TrUtf8("the last month the tax book counts (default: the month its "
                                  "statement's file notes, else 12)")));
    CLI::Option* kindOption =
        AddKindOption(*overview, options->kind, KindNames::kOneOrBoth,
                      i18n::TrUtf8("the statement kinds to look at (default: the books each firm "
                                   "keeps)"));
    CLI::Option* json = overview->add_flag("--json", options->json, i18n::TrUtf8("Print JSON"));
    // --long shapes only the table, so together with --json it is a usage error.
    overview
        ->add_flag("--long", options->details,
                   i18n::TrUtf8("Print every detail under each firm: the full name, NIP, year, "
                                "ledger file, figures and statements"))
        ->excludes(json);
    overview->add_option("--workbook", options->workbook,
                         i18n::TrUtf8("also save the overview as a workbook of that name in the "
                                      "working directory"));
    AddOfficesOption(*overview, options->offices);
    // Runs once the command line is parsed; only then does kindOption know whether --kind was
    // given.
    overview->callback([options, kindOption] {
        options->keptOnly = KindsOfBatch(*kindOption, options->kind).keptOnly;
        RunOverview(*options);
    });
}

}  // namespace txrv::cli
