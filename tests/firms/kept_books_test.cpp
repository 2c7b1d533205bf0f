/*
 * Checks how the kinds of statement asked for are split into kept and skipped ones by what the
 * firm's ledger holds. Each case writes a ledger into a firm folder and lets ChooseKeptBooks read
 * it back.
 */
#include "firms/kept_books.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/work_dir.h"
#include "tools/ledger_writer.h"

namespace txrv::firms::testing {
namespace {

using Kinds = std::vector<StatementKind>;
constexpr StatementKind kTax = StatementKind::TaxBook;
constexpr StatementKind kRevenue = StatementKind::Revenue;

// The folder Firma24 sets the year 2024, and the last two digits of an entry's date must agree
// with it: 150123 belongs to 2023, so that ledger leaves both kinds skipped. An empty ledger
// differs: the first kind is kept, and the second is in neither list.
TEST(KeptBooks, AKindAllZeroInTheFirmsYearIsSkipped) {
    const struct {
        const char* what;
        std::vector<LedgerEntry> ledger;
        Kinds kept, skipped;
    } cases[] = {
        {"a tax book alone", {EntryOn("-07", "150124", 100)}, {kTax}, {kRevenue}},
        {"a revenue register alone", {EntryOn("-0 -8.5", "150324", 40)}, {kRevenue}, {kTax}},
        {"a stock-taking is a tax book's figure",
         {EntryOn("-17-I", "010124", -500)},
         {kTax},
         {kRevenue}},
        {"both",
         {EntryOn("-0 -20", "150124", 1), EntryOn("-10", "150124", 2)},
         {kTax, kRevenue},
         {}},
        {"records of another year only", {EntryOn("-07", "150123", 100)}, {}, {kTax, kRevenue}},
        // Nothing to tell the books by: the first kind is run and says why.
        {"an empty ledger", {}, {kTax}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WorkDir dir;
        WorkDir::Folder("Firma24");
        WriteLedger("Firma24/K.DFX", c.ledger);
        const KeptBooks books = ChooseKeptBooks("Firma24", {kTax, kRevenue});
        EXPECT_EQ(books.kept, c.kept);
        EXPECT_EQ(books.skipped, c.skipped);
        for (const StatementKind kind : c.skipped) EXPECT_TRUE(books.Skips(kind));
    }
}

// The tax book has an entry but was not asked for, so it appears in neither list. Kept may be
// empty, and the year is still filled in.
TEST(KeptBooks, OnlyTheKindsAskedForAreTold) {
    WorkDir dir;
    WorkDir::Folder("Firma24");
    WriteLedger("Firma24/K.DFX", {EntryOn("-07", "150124", 100)});
    const KeptBooks books = ChooseKeptBooks("Firma24", {kRevenue});
    EXPECT_EQ(books.kept, Kinds{});
    EXPECT_EQ(books.skipped, Kinds{kRevenue});
    EXPECT_EQ(books.statementYear, 2024);
}

}  // namespace
}  // namespace txrv::firms::testing
