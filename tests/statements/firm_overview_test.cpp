#include "statements/firm_overview.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "firms/firm_description.h"
#include "office/memory/memory_spreadsheet.h"
#include "statements/overview_workbook.h"
#include "statements/statement_owner.h"
#include "statements/statement_run.h"
#include "support/read_counter.h"
#include "support/temp_folder.h"
#include "support/work_dir.h"
#include "tools/ledger_writer.h"

namespace txrv::statements::testing {
namespace {

// at[month - 1][bookColumn - 7]
void Put(TaxBookTotals& totals, int month, int bookColumn, long double amount) {
    totals.at[month - 1][bookColumn - 7] = amount;
}

TEST(TaxBookYear, CountsAsTheIncomeCalculationDoes) {
    struct Case {
        const char* what;
        long double yearStart, periodLast;
        long double revenue, costs, stockAtStart, stockAtEnd, income, loss;
    } cases[] = {
        // No stock-taking above zero at the end: J42 and J48 stay 0, whatever the year start.
        {"no closing stock", -500, 0, 1500.75, 400.5, 0, 0, 1100.25, 0},
        // A closing stock: the start made positive, the end subtracted.
        {"both stocks", -500, 300, 1500.75, 400.5, 500, -300, 900.25, 0},
        // Costs above revenue: a loss, the income 0.
        {"a loss", 2000, 100, 1500.75, 400.5, 2000, -100, 0, 799.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TaxBookTotals totals;
        Put(totals, 1, 7, 1000.5);
        Put(totals, 2, 8, 500.25);
        Put(totals, 3, 9, 77777);  // the sheet's own sum of 7 and 8: not a figure
        Put(totals, 4, 10, 100);
        Put(totals, 4, 11, 100.25);
        Put(totals, 5, 12, 100);
        Put(totals, 12, 13, 100.25);
        Put(totals, 12, 14, 88888);  // the sheet's own sum of 12 and 13
        totals.YearStartSum = c.yearStart;
        totals.PeriodLastAmount = c.periodLast;
        totals.Code19Sum = 999;  // payments, not costs
        const TaxBookYear year = TaxBookYearOf(totals);
        EXPECT_EQ(year.revenue, c.revenue);
        EXPECT_EQ(year.costs, c.costs);
        EXPECT_EQ(year.stockAtStart, c.stockAtStart);
        EXPECT_EQ(year.stockAtEnd, c.stockAtEnd);
        EXPECT_EQ(year.income, c.income);
        EXPECT_EQ(year.loss, c.loss);
    }
}

TEST(TaxBookYear, SumsComeOutInWholeGroszeAsTheCellsHoldThem) {
    TaxBookTotals totals;
    for (int month = 1; month <= 12; ++month) {
        Put(totals, month, 7, 0.1);
        Put(totals, month, 10, 0.7);
    }
    const TaxBookYear year = TaxBookYearOf(totals);
    EXPECT_EQ(static_cast<double>(year.revenue), 1.2);
    EXPECT_EQ(static_cast<double>(year.costs), 8.4);
    EXPECT_EQ(static_cast<double>(year.loss), 7.2);
}

TEST(RevenueYear, PerRateAndInAll) {
    RevenueTotals totals;
    totals.at[0][0] = 100.1;  // January, 20%
    totals.at[11][0] = 0.2;   // December, 20%
    totals.at[5][3] = 55.55;  // June, 5.5%
    totals.at[6][5] = -10;    // July, 10%: a correction
    totals.at[6][6] = 12345;  // not a rate: never filled
    const RevenueYear year = RevenueYearOf(totals);
    EXPECT_EQ(static_cast<double>(year.perRate[0]), 100.3);
    EXPECT_EQ(year.perRate[1], 0);
    EXPECT_EQ(static_cast<double>(year.perRate[3]), 55.55);
    EXPECT_EQ(year.perRate[5], -10);
    EXPECT_EQ(static_cast<double>(year.all), 145.85);
}

}  // namespace
}  // namespace txrv::statements::testing

namespace txrv::statements::testing {
namespace {

// The overview's workbook is left open only where the office shows windows, and never left
// open when it could not be made or saved; its sums are shown as Polish sums.
TEST(OverviewWorkbook, StaysOpenOnlyOnADesktopAndOnlyOnceSaved) {
    struct Case {
        const char* what;
        bool showsWindows;
        const char* fails;  // the member that fails, or none
        std::size_t leftOpen;
    } cases[] = {
        {"headless", false, nullptr, 0},
        {"desktop", true, nullptr, 1},
        {"save fails", true, "SaveAs", 0},
        {"number format fails", true, "SetNumberFormat", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        office::MemorySpreadsheet spreadsheet;
        spreadsheet.SetShowsWindows(c.showsWindows);
        if (c.fails) spreadsheet.FailOn(c.fails, "disk full");
        const std::unique_ptr<office::Application> app = spreadsheet.MakeApplication();
        FirmOverview firm;
        firm.firm = "Firma2024";
        firm.taxBook = TaxBookYear{};
        firm.taxBook->revenue = 1700.5;
        const auto save = [&] { SaveOverviewWorkbook(*app, {firm, firm}, "/work/Przeglad.ods"); };
        if (c.fails) {
            EXPECT_THROW(save(), office::SpreadsheetError);
            EXPECT_EQ(spreadsheet.File("/work/Przeglad.ods"), nullptr);
        } else {
            save();
            const office::MemoryWorkbook* saved = spreadsheet.File("/work/Przeglad.ods");
            ASSERT_NE(saved, nullptr);
            // The money columns of both firms' rows, and nothing else.
            EXPECT_EQ(
                saved->numberFormats,
                (decltype(saved->numberFormats){{office::ParseAddress("H2:T3"), "# ##0,00"}}));
            // Marked as ours: a later overview may be saved over it, and over nothing else.
            EXPECT_EQ(saved->notes, (std::map<std::string, std::string>{{kOverviewNote, "1"}}));
        }
        EXPECT_EQ(spreadsheet.OpenWorkbooks().size(), c.leftOpen);
        EXPECT_NE(std::find(spreadsheet.Calls().begin(), spreadsheet.Calls().end(),
                            "SetCell(2,8,Double:1700.5)"),
                  spreadsheet.Calls().end());
    }
}

}  // namespace
}  // namespace txrv::statements::testing

namespace txrv::statements::testing {
namespace {

// Both kinds, their statements saved or not: the ledger is read once for the checks and the
// figures alike.
TEST(OverviewFirm, ReadsTheLedgerOnceForEveryKind) {
    const std::filesystem::path temp = MakeTempFolder("txrv-overview-");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(temp);
    std::filesystem::create_directory("Firma2024");
    WriteLedger("Firma2024/LEDGER.DFX",
                {EntryOn("-07", "150124", 1000.5), EntryOn("-10", "150224", -250),
                 EntryOn("-0 -20", "150324", 80)});
    std::ofstream("Firma2024/Podmiot1.TXT") << "NIP    =526-000\r\nPNa=Firma\r\n";
    const firms::FirmDescription described = firms::DescribeFirm("Firma2024");
    ASSERT_TRUE(described.names);

    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "statements saved" : "no statement saved");
        office::MemorySpreadsheet spreadsheet;
        const std::unique_ptr<office::Application> app = spreadsheet.MakeApplication();
        for (const std::string& name : {described.names->taxBook, described.names->revenue}) {
            if (!saved) continue;
            std::ofstream(name) << "saved";
            spreadsheet.AddFile((WorkDir() / name).string());
        }
        txrv::testing::ReadCounter counter;
        const FirmOverview firm =
            OverviewFirm([&]() -> office::Application& { return *app; }, "Firma2024",
                         {StatementKind::TaxBook, StatementKind::Revenue}, std::nullopt);
        EXPECT_EQ(counter.reads, 1);
        EXPECT_EQ(firm.error, "");
        ASSERT_EQ(firm.statements.size(), 2u);
        for (const StatementStanding& standing : firm.statements) {
            // The saved ones are empty workbooks: every figure differs.
            EXPECT_EQ(standing.status, saved ? StandingStatus::Different : StandingStatus::Missing);
        }
        ASSERT_TRUE(firm.taxBook && firm.revenue);
        EXPECT_EQ(firm.taxBook->revenue, 1000.5L);
        EXPECT_EQ(firm.taxBook->costs, 250);
        EXPECT_EQ(firm.revenue->all, 80);
    }
    {
        SCOPED_TRACE("the books the firm keeps, told from the same read");
        WriteLedger("Firma2024/LEDGER.DFX", {EntryOn("-07", "150124", 1000.5)});
        office::MemorySpreadsheet spreadsheet;
        const std::unique_ptr<office::Application> app = spreadsheet.MakeApplication();
        txrv::testing::ReadCounter counter;
        const FirmOverview firm = OverviewFirm(
            [&]() -> office::Application& { return *app; }, "Firma2024",
            {StatementKind::TaxBook, StatementKind::Revenue}, std::nullopt, /*keptOnly=*/true);
        EXPECT_EQ(counter.reads, 1);
        ASSERT_EQ(firm.statements.size(), 1u);
        EXPECT_EQ(firm.statements[0].kind, StatementKind::TaxBook);
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(temp);
}

// A firm named in another letter case is found as picking it finds it: the overview reads
// its preselected ledger where the disk has it, as fill and check do.
TEST(OverviewFirm, ReadsThePreselectedLedgerWhereTheDiskHasIt) {
    ::WorkDir work;
    ::WorkDir::Folder("Firma2024");
    WriteLedger("Firma2024/LEDGER.DFX", {EntryOn("-07", "150124", 1000.5)});
    ::WorkDir::File("Firma2024/Podmiot1.TXT", "NIP    =526-000\r\nPNa=Firma\r\n");
    office::MemorySpreadsheet spreadsheet;
    const std::unique_ptr<office::Application> app = spreadsheet.MakeApplication();
    const FirmOverview firm = OverviewFirm([&]() -> office::Application& { return *app; },
                                           "FIRMA2024", {StatementKind::TaxBook}, std::nullopt);
    EXPECT_EQ(firm.error, "");
    EXPECT_EQ(firm.ledger, "LEDGER.DFX");
    EXPECT_TRUE(firm.ledgerChanged);
    ASSERT_TRUE(firm.taxBook);
    EXPECT_EQ(firm.taxBook->revenue, 1000.5L);
}

#ifndef _WIN32  // wine makes no symbolic links
// A statement name that a link leads out of the working directory is not read: its figures
// would be another folder's. One that a link keeps inside is read as the file.
TEST(OverviewFirm, AStatementLinkedOutOfTheWorkingDirectoryIsNotRead) {
    ::WorkDir work;
    ::WorkDir::Folder("Firma2024");
    WriteLedger("Firma2024/LEDGER.DFX", {EntryOn("-07", "150124", 1000.5)});
    ::WorkDir::File("Firma2024/Podmiot1.TXT", "NIP    =526-000\r\nPNa=Firma\r\n");
    const firms::FirmDescription described = firms::DescribeFirm("Firma2024");
    ASSERT_TRUE(described.names);
    const std::filesystem::path outside = MakeTempFolder("txrv-private-");
    std::ofstream(outside / "secret.xls") << "workbook";
    std::filesystem::create_symlink(outside / "secret.xls", described.names->taxBook);
    ::WorkDir::File("old/revenue.xls", "workbook");
    std::filesystem::create_symlink("old/revenue.xls", described.names->revenue);
    office::MemorySpreadsheet spreadsheet;
    for (const std::string& name : {described.names->taxBook, described.names->revenue}) {
        spreadsheet.AddFile((WorkDir() / name).string());
    }
    const std::unique_ptr<office::Application> app = spreadsheet.MakeApplication();
    const FirmOverview firm =
        OverviewFirm([&]() -> office::Application& { return *app; }, "Firma2024",
                     {StatementKind::TaxBook, StatementKind::Revenue}, std::nullopt);
    ASSERT_EQ(firm.statements.size(), 2u);
    EXPECT_EQ(firm.statements[0].status, StandingStatus::Error);
    EXPECT_NE(firm.statements[0].message.find("poza katalog roboczy"), std::string::npos)
        << firm.statements[0].message;
    // Read: the ledger has no revenue, and the empty workbook none either.
    EXPECT_EQ(firm.statements[1].status, StandingStatus::Same);
    EXPECT_EQ(spreadsheet.CallsStartingWith("OpenReadOnly").size(), 1u);
    // The figures come from the ledger all the same.
    ASSERT_TRUE(firm.taxBook);
    EXPECT_EQ(firm.taxBook->revenue, 1000.5L);
    std::filesystem::remove_all(outside);
}
#endif

// Where the proposed name holds another firm's statement, a fill saves this firm's under the
// name with its folder added: the overview looks at that one, and only then.
TEST(OverviewFirm, LooksAtTheFirmsOwnStatementUnderTheNameWithItsFolder) {
    const std::string usual = "KPiR-2024-Firma.xls";
    const std::string variant = "KPiR-2024-Firma-Firma2024.xls";
    constexpr const char* kAnotherFirm = "NIP: 987-654-32-10";
    constexpr const char* kThisFirm = "NIP: 526-000";
    struct Case {
        const char* what;
        const char* usualNip;  // the usual statement's header, or none: not saved
        bool variantSaved;
        std::string looked;
        StandingStatus status;
    } cases[] = {
        {"another firm's, this one's with the folder", kAnotherFirm, true, variant,
         StandingStatus::Different},
        {"another firm's, none with the folder", kAnotherFirm, false, usual,
         StandingStatus::AnotherFirm},
        {"this firm's own, one with the folder too", kThisFirm, true, usual,
         StandingStatus::Different},
        {"none saved, one with the folder", nullptr, true, usual, StandingStatus::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::WorkDir work;
        ::WorkDir::File("Firma2024/Podmiot1.TXT", "NIP    =526-000\r\nPNa=Firma\r\n");
        WriteLedger("Firma2024/LEDGER.DFX", {EntryOn("-07", "150124", 1000.5)});
        office::MemorySpreadsheet spreadsheet;
        const auto save = [&](const std::string& name) -> office::MemoryWorkbook& {
            ::WorkDir::File(name, "saved");
            return spreadsheet.AddFile((WorkDir() / name).string());
        };
        if (c.usualNip) {
            office::MemoryWorkbook& saved = save(usual);
            saved.SetText(2, 2, "Nowak");
            saved.SetText(3, 2, c.usualNip);
        }
        if (c.variantSaved) save(variant);
        const std::unique_ptr<office::Application> app = spreadsheet.MakeApplication();
        const FirmOverview firm = OverviewFirm([&]() -> office::Application& { return *app; },
                                               "Firma2024", {StatementKind::TaxBook}, 12);
        EXPECT_EQ(firm.error, "");
        ASSERT_EQ(firm.statements.size(), 1u);
        EXPECT_EQ(firm.statements[0].name, c.looked);
        EXPECT_EQ(firm.statements[0].status, c.status);
        if (c.status == StandingStatus::AnotherFirm) {
            EXPECT_EQ(firm.statements[0].message,
                      AnotherFirmsStatement(usual, {"Nowak", "987-654-32-10"}));
        }
    }
}

}  // namespace
}  // namespace txrv::statements::testing

namespace txrv::statements::testing {
namespace {

// A ledger whose dates do not fit the folder's year is said after the fill (the caption Go
// and fill end with) and in the overview, naming the year most records fall in. 1 January
// and 31 December belong to the year.
TEST(LedgerYearNote, SaidAfterTheFillAndInTheOverview) {
    const std::string noMonths =
        "\xAF"
        "aden zapis ksi\xEAgi nie przypada na miesi\xB9"
        "ce roku 2025; ";
    const struct {
        const char* name;
        std::vector<LedgerEntry> entries;
        std::string note;  // after "Zapisano PiR-2025-Firma.xls"
    } cases[] = {
        {"all in the year",
         {EntryOn("-0 -20", "010125", 1), EntryOn("-0 -20", "150625", 2),
          EntryOn("-0 -20", "311225", 3)},
         ""},
        {"some after",
         {EntryOn("-0 -20", "150125", 1), EntryOn("-0 -20", "150625", 2),
          EntryOn("-0 -20", "020126", 3)},
         "; Records dated outside 2025: 1 of 3, 1 of them after it"},
        {"most before",
         {EntryOn("-0 -20", "150324", 1), EntryOn("-0 -20", "311224", 2),
          EntryOn("-0 -20", "150625", 3)},
         "; Records dated outside 2025: 2 of 3, 0 of them after it; the ledger seems to be of "
         "2024"},
        {"none in the year",
         {EntryOn("-0 -20", "150324", 1), EntryOn("-0 -20", "150424", 2)},
         "; " + noMonths +
             "Records dated outside 2025: 2 of 2, 0 of them after it; the ledger seems to be of "
             "2024"},
    };
    const std::filesystem::path temp = MakeTempFolder("txrv-year-note-");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(temp);
    std::filesystem::create_directory("Firma2025");
    std::ofstream("Firma2025/Podmiot1.TXT") << "NIP    =526-000\r\nPNa=Firma\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLedger("Firma2025/LEDGER.DFX", c.entries);
        office::MemorySpreadsheet spreadsheet;
        spreadsheet.AddOpenWorkbook("PiR-wPM.xls");
        office::MemoryApplicationSource source(spreadsheet);
        StatementRequest request;
        request.firm = "Firma2025";
        request.firmFolder = "Firma2025";
        request.ledgerFile = "LEDGER.DFX";
        request.statementName = "PiR-2025-Firma.xls";
        request.statementYear = 2025;
        request.entityName = "Firma";
        const StatementOutcome outcome = RunStatement(source, request, [](const std::string&) {});
        ASSERT_EQ(outcome.ending, StatementOutcome::Ending::Saved);
        EXPECT_EQ(EndingCaption(request, outcome), "Zapisano PiR-2025-Firma.xls" + c.note);

        const std::unique_ptr<office::Application> app = spreadsheet.MakeApplication();
        const FirmOverview firm = OverviewFirm([&]() -> office::Application& { return *app; },
                                               "Firma2025", {StatementKind::Revenue}, 12);
        const std::size_t at = c.note.find("Records");
        EXPECT_EQ(firm.ledgerNote, at == std::string::npos ? "" : c.note.substr(at));
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(temp);
}

}  // namespace
}  // namespace txrv::statements::testing
