// Every figure a statement shows is a number a cell can hold: a ledger whose figure is not ends
// the run before a figure is written, naming the ledger, the figure and the record to blame;
// an amount that reaches no figure harms nothing. A fill, a check and the overview take the
// same figures, so they refuse the same ledgers.
#include "statements/statement_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "calendar/month_ends.h"
#include "ledger/amount_error.h"
#include "ledger/read_progress.h"
#include "statement_fixture.h"
#include "statements/firm_overview.h"
#include "statements/statement_run.h"
#include "support/temp_folder.h"
#include "support/thrown_message.h"

namespace txrv::statements::testing {
namespace {

using ::txrv::testing::ThrownMessage;

// The amounts are long double. Where that type is wider than double, 1e309 is still a finite
// amount while the ledger is added up, and goes out of range only when it must become a cell's
// double.
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
constexpr long double kInf = std::numeric_limits<long double>::infinity();
// Half a double's range and a little more: one fits a cell, two added up do not.
constexpr long double kOverHalf = 1.7e308L;

// The words after "Księga NAME: " (Windows-1250).
std::string RecordBlamed(int index, const std::string& amount, const std::string& place) {
    // The index counts the ledger's records from 0, so the second entry of a case is record 1. The
    // literal is split after \xB9 because a hex escape takes in every hex digit that follows, and
    // the "c" of the next piece is one.
    return "zapis nr " + std::to_string(index) +
           " (licz\xB9"
           "c od 0) ma " +
           amount + ", a zestawienie liczy go w polu (" + place +
           "); popraw go w programie ksi\xEAgowym. Nic nie zapisano";
}
// Used when the figure is out of range though the amounts behind it are finite. It names the place
// but no record, even where a single amount such as -1e309 is the cause; only NaN and infinity are
// blamed on a record.
std::string BeyondRange(const std::string& place) {
    return "liczba w polu zestawienia (" + place +
           ") wychodzi poza zakres liczb; sprawd\x9F kwoty w programie ksi\xEAgowym. Nic nie "
           "zapisano";
}
const std::string kNoNumber = "kwot\xEA, kt\xF3ra nie jest liczb\xB9 (NaN)";
// The sign is part of the message, so +INF and -INF need texts of their own.
const std::string kPlusInf =
    "kwot\xEA niesko\xF1"
    "czon\xB9 (+INF)";
const std::string kMinusInf =
    "kwot\xEA niesko\xF1"
    "czon\xB9 (-INF)";

class StatementFiguresTest : public StatementTest {
  protected:
    // Every number written so far is finite.
    bool WroteOnlyFiniteNumbers() const {
        // Goes through the recorded writes, so it also sees a bad number that a later write to the
        // same cell has replaced.
        for (const std::string& write : Writes()) {
            // The number starts 7 characters on, after "Double:". A write without that mark is a
            // text and is passed over before the offset is used. strtod reads "inf" and "nan" as
            // such and turns an overflowing number into infinity, so each of them fails the finite
            // test.
            const std::size_t at = write.find("Double:");
            if (at != std::string::npos &&
                !std::isfinite(std::strtod(write.c_str() + at + 7, nullptr))) {
                return false;
            }
        }
        return true;
    }
};

// An amount is judged by the figure it ends in, not when it is read. Stock-taking shows this best:
// a later one in the period replaces an earlier one, so NaN in February followed by 50 in April is
// harmless, while NaN in April is refused. The year-start stock matters only when the period's
// last stock-taking is not zero; with none, or with 0, its NaN reaches no cell.
TEST_F(StatementFiguresTest, AFigureNoCellCanHoldIsRefusedAndOneNoCellShowsIsNot) {
    const StatementKind kTaxBook = StatementKind::TaxBook, kRevenue = StatementKind::Revenue;
    const std::string march =
        "miesi\xB9"
        "c 03";
    // The limit is the last month the tax book counts: with 5, a NaN dated 15 June is left out.
    // The revenue cases carry 12 only to fill the field, as their calls take no limit. Code 19 is
    // summed whatever the year, so an infinite amount from 2020 is still refused for 2024.
    const struct {
        const char* what;
        StatementKind kind;
        std::vector<LedgerEntry> ledger;
        std::uint16_t limit;
        std::optional<std::string> refusal;  // after "Księga NAME: "; none: filled
    } cases[] = {
        {"two amounts add up beyond a double's range",
         kTaxBook,
         {EntryOn("-07", "150324", kOverHalf), EntryOn("-07", "160324", kOverHalf)},
         12,
         BeyondRange("kolumna 7, " + march)},
        {"an amount beyond a double's range in no column",
         kTaxBook,
         {EntryOn("-19", "150324", 1e309L)},
         12,
         std::nullopt},
        {"one amount beyond a double's range",
         kTaxBook,
         {EntryOn("-11", "150324", -1e309L)},
         12,
         BeyondRange("kolumna 11, " + march)},
        {"NaN in a book column",
         kTaxBook,
         {EntryOn("-07", "150324", 1), EntryOn("-10", "150324", kNaN)},
         12,
         RecordBlamed(1, kNoNumber, "kolumna 10, " + march)},
        {"NaN in column 9, which no cell shows",
         kTaxBook,
         {EntryOn("-07", "150324", 5), EntryOn("-09", "150324", kNaN)},
         12,
         std::nullopt},
        {"NaN in column 14, moved into 13",
         kTaxBook,
         {EntryOn("-07", "150324", 5), EntryOn("-14", "150324", kNaN)},
         12,
         RecordBlamed(1, kNoNumber, "kolumna 13, " + march)},
        {"NaN stock-taking replaced by a later one",
         kTaxBook,
         {EntryOn("-17-I", "150224", kNaN), EntryOn("-17-I", "150424", 50)},
         12,
         std::nullopt},
        {"NaN stock-taking after the month limit",
         kTaxBook,
         {EntryOn("-17-I", "150224", 50), EntryOn("-17-I", "150624", kNaN)},
         5,
         std::nullopt},
        {"NaN last stock-taking of the period",
         kTaxBook,
         {EntryOn("-17-I", "150224", 50), EntryOn("-17-I", "150424", kNaN)},
         12,
         RecordBlamed(1, kNoNumber, "remanent na koniec okresu (-17-I)")},
        {"NaN year-start stock, no stock-taking in the period",
         kTaxBook,
         {EntryOn("-17-I", "010124", kNaN), EntryOn("-07", "150324", 5)},
         12,
         std::nullopt},
        {"NaN year-start stock, last amount 0",
         kTaxBook,
         {EntryOn("-17-I", "010124", kNaN), EntryOn("-17-I", "150324", 0)},
         12,
         std::nullopt},
        {"NaN year-start stock written",
         kTaxBook,
         {EntryOn("-17-I", "150324", 50), EntryOn("-17-I", "311223", kNaN)},
         12,
         RecordBlamed(1, kNoNumber, "remanent na pocz\xB9tek roku (-17-I)")},
        {"+INF of code 19 of any year",
         kTaxBook,
         {EntryOn("19", "150320", kInf)},
         12,
         RecordBlamed(0, kPlusInf, "suma kodu 19")},
        {"NaN after the month limit", kTaxBook, {EntryOn("-07", "150624", kNaN)}, 5, std::nullopt},
        {"NaN of no column", kTaxBook, {EntryOn("-05", "150324", kNaN)}, 12, std::nullopt},
        {"NaN of the register in the tax book",
         kTaxBook,
         {EntryOn("-0 -20", "150324", kNaN)},
         12,
         std::nullopt},
        {"rates adding up beyond a double's range",
         kRevenue,
         {EntryOn("-0 -8.5", "150324", kOverHalf), EntryOn("-0 -8.5", "150324", kOverHalf)},
         12,
         BeyondRange("stawka 8,5%, " + march)},
        {"-INF of a rate",
         kRevenue,
         {EntryOn("-0 -20", "150324", 1), EntryOn("-0 -3", "311224", -kInf)},
         12,
         RecordBlamed(1, kMinusInf,
                      "stawka 3%, miesi\xB9"
                      "c 12")},
        {"NaN of an unknown rate", kRevenue, {EntryOn("-0 -15", "150324", kNaN)}, 12, std::nullopt},
        {"NaN of the tax book in the register",
         kRevenue,
         {EntryOn("-07", "150324", kNaN)},
         12,
         std::nullopt},
    };
    // The check and the overview take the year from these month ends, the fill takes it from the
    // context. Both must mean 2024, or the three would not reach the same figures.
    const MonthEnds ends = BuildMonthEnds(2024);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one spreadsheet. Without this the writes of earlier cases would be
        // counted below, and the limit of three header writes would fail.
        spreadsheet_.ClearCalls();
        // Set again for each case, since the fill before it worked on the same workbook.
        workbook_.SetText(4, 2, "Zestawienie za rok 2019");
        UseLedger(c.ledger);
        const std::filesystem::path& ledger = context_.ledgerFile;
        const auto fill = [&] {
            if (c.kind == kRevenue) {
                WriteRevenueSheet(*app_, context_);
            } else {
                // ASSERT_EQ leaves only this lambda, which therefore has to return nothing. A
                // refusal is thrown while its argument is evaluated, so it passes out to the
                // caller before anything is compared.
                ASSERT_EQ(WriteTaxBookSheet(*app_, context_, c.limit), TaxBookOutcome::Written);
            }
        };
        // The figures are dropped: what counts is whether making them throws. Adding up and
        // turning totals into figures are called together, so the test does not depend on which of
        // the two refuses.
        const auto check = [&] {
            if (c.kind == kRevenue) {
                RevenueFigures(AddUpRevenue(ledger, ends));
            } else {
                TaxBookFigures(AddUpTaxBook(ledger, ends, c.limit));
            }
        };
        // Takes the same totals as the check but makes the year's summary from them, which has
        // sums of its own beyond the monthly figures.
        const auto overview = [&] {
            if (c.kind == kRevenue) {
                RevenueYearOf(AddUpRevenue(ledger, ends));
            } else {
                TaxBookYearOf(AddUpTaxBook(ledger, ends, c.limit));
            }
        };
        // With no refusal expected, the three are called plainly and an exception from one of them
        // fails the test.
        if (!c.refusal) {
            fill();
            check();
            overview();
            EXPECT_TRUE(WroteOnlyFiniteNumbers());
            continue;
        }
        const std::string message = "Ksi\xEAga " + ledger.string() + ": " + *c.refusal;
        // The whole message is compared, so the right kind of error with the wrong record, column
        // or month still fails.
        EXPECT_EQ(ThrownMessage<LedgerAmountError>(fill), message);
        // The header alone: no figure was written.
        EXPECT_LE(Writes().size(), 3u);
        // Neither of these is given the office, so the refusal has to come from the totals alone,
        // in the same words as the fill's.
        EXPECT_EQ(ThrownMessage<LedgerAmountError>(check), message);
        EXPECT_EQ(ThrownMessage<LedgerAmountError>(overview), message);
    }
}

// Figures that each fit a cell may add up beyond a double's range in the overview's sums of
// the year: those are refused there, naming the sum.
TEST_F(StatementFiguresTest, TheOverviewsSumsOfTheYearAreNumbersToo) {
    const MonthEnds ends = BuildMonthEnds(2024);
    // Each amount stands alone in its column and month, so every cell fits. Only the year's
    // revenue, 1.7e308 twice or 3.4e308, passes a double's limit of about 1.8e308. The two
    // register entries have different rates, so no rate's own sum overflows either.
    UseLedger({EntryOn("-07", "150124", kOverHalf), EntryOn("-08", "150224", kOverHalf),
               EntryOn("-0 -20", "150124", kOverHalf), EntryOn("-0 -17", "150224", kOverHalf)});
    const std::filesystem::path& ledger = context_.ledgerFile;
    const std::string prefix = "Ksi\xEAga " + ledger.string() + ": ";
    EXPECT_EQ(
        ThrownMessage<LedgerAmountError>([&] { TaxBookYearOf(AddUpTaxBook(ledger, ends, 12)); }),
        prefix + BeyondRange("przych\xF3"
                             "d roku"));
    EXPECT_EQ(ThrownMessage<LedgerAmountError>([&] { RevenueYearOf(AddUpRevenue(ledger, ends)); }),
              prefix + BeyondRange("przych\xF3"
                                   "d roku"));
    // Each cell holds its figure.
    EXPECT_EQ(TaxBookFigures(AddUpTaxBook(ledger, ends, 12)).front().value,
              static_cast<double>(kOverHalf));

    // Now both large amounts are at 20%, so that rate's sum for the year overflows as well as the
    // year's revenue; the message has to name the rate.
    UseLedger({EntryOn("-07", "150124", 1), EntryOn("-0 -20", "150124", kOverHalf),
               EntryOn("-0 -20", "150224", kOverHalf)});
    EXPECT_EQ(ThrownMessage<LedgerAmountError>(
                  [&] { RevenueYearOf(AddUpRevenue(context_.ledgerFile, ends)); }),
              "Ksi\xEAga " + context_.ledgerFile.string() + ": " +
                  BeyondRange("stawka 20%, ca\xB3y rok"));
    // The tax book passes the register's entries by, so the same ledger gives it a revenue of 1
    // and no refusal.
    EXPECT_EQ(TaxBookYearOf(AddUpTaxBook(context_.ledgerFile, ends, 12)).revenue, 1);
}

// Appends a record to the ledger each time a block of it was read.
class AppendingDuringRead : public ReadObserver {
  public:
    void Progress(const std::filesystem::path& file, std::uint64_t done, std::uint64_t) override {
        // Nothing has been read at 0; waiting for the first block makes the change fall in the
        // middle of a read.
        if (done == 0) return;
        // The stream is a temporary, closed at the end of this statement, so the record is in the
        // file before reading goes on. Each further block read adds another, so reading again does
        // not find the file at rest.
        std::ofstream(file, std::ios::binary | std::ios::app)
            << EncodeRecord(EntryOn("-07", "150324", 1));
    }
};

// A run of the tax book on a ledger whose figures no cell can hold, or on one that keeps
// changing while it is read, ends with words that name the ledger, and saves nothing.
TEST(StatementRunOfALedger, ThatCannotBeAddedUpAsItStandsSavesNothing) {
    namespace fs = std::filesystem;
    const fs::path dir = MakeTempFolder("txrv-figures-run-");
    const fs::path previous = fs::current_path();
    // The request names the firm's folder relative to the working directory, so the run has to
    // start from here.
    fs::current_path(dir);
    office::MemorySpreadsheet memory;
    office::MemoryApplicationSource source(memory);
    std::ofstream(dir / "KPiR-XRV.xls") << "workbook";
    // The workbook is there twice under one name: as bytes on disk and as cells in the in-memory
    // office, so both a look at the disk and an opening find it.
    memory.AddFile((WorkDir() / "KPiR-XRV.xls").string()).SetText(4, 2, "Zestawienie za rok");
    fs::create_directory(dir / "Weldan-20");
    StatementRequest request;
    request.firm = "Weldan-20";
    request.firmFolder = "Weldan-20";
    request.ledgerFile = "2024.DFX";
    request.statementName = "KPiR-2024-Weldan.xls";
    request.statementYear = 2024;
    request.entityName = "Weldan";
    request.entityNip = "123-456-78-90";
    request.monthIndex = 11;
    // The case that succeeds has to stay last. The in-memory office is shared and its saves are
    // not cleared, so a save made earlier would break the later checks that there are none.
    const struct {
        const char* what;
        std::vector<LedgerEntry> ledger;
        bool changing;
        std::string says;
    } cases[] = {
        {"figures beyond a double's range",
         {EntryOn("-07", "150324", kOverHalf), EntryOn("-07", "150324", kOverHalf)},
         false,
         ": liczba w polu zestawienia (kolumna 7, miesi\xB9"
         "c 03) wychodzi poza zakres liczb"},
        {"a ledger that keeps changing",
         {EntryOn("-07", "150324", 1)},
         true,
         ": plik zmieni\xB3 si\xEA w trakcie czytania"},
        {"a ledger that can be added up", {EntryOn("-07", "150324", 1)}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, because the changing one leaves its appended records behind.
        WriteLedger(dir / "Weldan-20" / "2024.DFX", c.ledger);
        AppendingDuringRead appending;
        // Declared after the observer it points to, so it is destroyed first and the observer
        // outlives the watch. It stays empty in the cases where the ledger keeps still.
        std::optional<ScopedReadObserver> watching;
        if (c.changing) watching.emplace(appending);
        std::vector<std::string> statuses;
        const auto run = [&] {
            RunStatement(source, request, [&](const std::string& s) { statuses.push_back(s); });
        };
        if (c.says.empty()) {
            run();
            EXPECT_EQ(memory.Saves().size(), 1u);
            continue;
        }
        const std::string message = ThrownMessage<LedgerError>(run);
        // Searching backwards from position 0 tests for a beginning. The text stops at the
        // folder's name because the separator after it differs between platforms.
        EXPECT_EQ(message.rfind("Ksi\xEAga Weldan-20", 0), 0u) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_TRUE(memory.Saves().empty());
    }
    // The working directory is left before it is deleted, since Windows does not remove a folder
    // that is a process's current one.
    fs::current_path(previous);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace txrv::statements::testing
