#include "cli/overview_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/output_text.h"
#include "i18n/figures.h"

namespace txrv::cli {
namespace {

// A firm as the overview finds it; its name Windows-1250, with Polish letters.
statements::FirmOverview Firm(const char* folder, const char* name, long double revenue) {
    statements::FirmOverview firm;
    firm.folder = folder;
    firm.firm = folder;
    firm.name = name;
    firm.nip = "526-10-20-300";
    firm.statementYear = 2024;
    firm.ledger = "KPIR2024.DFX";
    firm.ledgerSize = 756500;
    firm.taxBook = statements::TaxBookYear{revenue, 0, 0, 0, revenue, 0};
    firm.statements.push_back({StatementKind::TaxBook, "KPiR-2024-X.xls",
                               statements::StandingStatus::Same, 0, false, 12, ""});
    return firm;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Rows fit the width, a long name cut with an ellipsis; the figures end in one column and the
// statuses start in one, whatever the letters before them; --long gives the name whole.
TEST(OverviewTable, ColumnsFitTheWidthAndStayAligned) {
    const char* longName =
        "Przedsi\xEA"
        "biorstwo Handlowo-Us\xB3ugowe \xA3\xD3"
        "D\x8F SP\xD3\xA3KA Z O.O.";
    const std::vector<statements::FirmOverview> firms = {
        Firm("WELDAN24", longName, 2162847.875L),
        Firm("Kowalski-23",
             "Jan \xA3\xF3"
             "d\x9F",
             0.5L),
        Firm("Folder-o-bardzo-dlugiej-nazwie-2024",
             "Ma\xB3"
             "a",
             12),
    };
    const struct {
        std::size_t width;
        std::string name;  // as the row shows it
    } cases[] = {
        {80,
         "Przedsi\xC4\x99"
         "biorstwo H\xE2\x80\xA6  "},
        {120,
         "Przedsi\xC4\x99"
         "biorstwo Handlowo-Us\xC5\x82ugowe \xC5\x81\xC3\x93"
         "D\xC5\xB9 SP\xC3\x93\xC5\x81KA Z O.O.  "},
    };
    for (const auto& [width, name] : cases) {
        SCOPED_TRACE(width);
        std::vector<std::string> folders;
        for (const auto& firm : firms) folders.push_back(firm.firm);
        const OverviewTable table(width, folders, {StatementKind::TaxBook, StatementKind::Revenue});
        std::string text = table.Header();
        for (const auto& firm : firms) text += table.Rows(firm, false);
        const std::vector<std::string> lines = Lines(text);
        ASSERT_EQ(lines.size(), 4u) << text;
        // Each line's figure (the heading's word) ends in one column, its status after it.
        const std::string figures[] = {"Revenue", i18n::MoneyText(2162847.875L),
                                       i18n::MoneyText(0.5L), i18n::MoneyText(12)};
        const std::string statuses[] = {"KPiR", "same", "same", "same"};
        std::size_t figuresEnd = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            EXPECT_LE(DisplayWidth(line), width) << line;
            const std::size_t end = line.find(figures[i]) + figures[i].size();
            if (i == 0) figuresEnd = DisplayWidth(line.substr(0, end));
            EXPECT_EQ(DisplayWidth(line.substr(0, end)), figuresEnd) << line;
            EXPECT_EQ(line.substr(end, 2 + statuses[i].size()), "  " + statuses[i]) << line;
        }
        // Cut where the width ends, never inside a letter; the short ones whole.
        EXPECT_NE(lines[1].find("WELDAN24" + std::string(10, ' ') + name), std::string::npos)
            << lines[1];
        EXPECT_NE(lines[2].find("Jan \xC5\x81\xC3\xB3"
                                "d\xC5\xBA  "),
                  std::string::npos);
        EXPECT_NE(lines[3].find("Folder-o-bardzo\xE2\x80\xA6  Ma\xC5\x82"
                                "a"),
                  std::string::npos);
        const std::string details = table.Rows(firms[0], true);
        EXPECT_NE(details.find("SP\xC3\x93\xC5\x81KA Z O.O.\n"), std::string::npos) << details;
        EXPECT_NE(details.find(i18n::SizeText(756500)), std::string::npos) << details;
    }
}

// The row's revenue is the tax book's, or the register's where the tax book has none.
TEST(OverviewTable, RevenueIsTheRegistersWhereTheTaxBookHasNone) {
    const OverviewTable table(80, {"Kowalski-23"}, {StatementKind::TaxBook});
    statements::FirmOverview firm = Firm("Kowalski-23", "Jan", 0);
    firm.revenue = statements::RevenueYear{{100, 0, 0, 0, 0, 0}, 100};
    EXPECT_NE(table.Rows(firm, false).find(i18n::MoneyText(100) + "  same"), std::string::npos);
    firm.taxBook->revenue = 7;
    EXPECT_NE(table.Rows(firm, false).find(i18n::MoneyText(7) + "  same"), std::string::npos);
    firm.taxBook.reset();
    firm.revenue.reset();
    EXPECT_NE(table.Rows(firm, false).find(" -  same"), std::string::npos);
}

// A firm that could not be looked at says why under its row.
TEST(OverviewTable, AFirmNotReadSaysWhy) {
    statements::FirmOverview firm;
    firm.folder = "PUSTA24";
    firm.firm = "PUSTA24";
    firm.error = "the firm has no ledger file (*.DFX)";
    const OverviewTable table(80, {"PUSTA24"}, {StatementKind::TaxBook});
    EXPECT_EQ(table.Rows(firm, false), "PUSTA24  -" + std::string(55, ' ') +
                                           "-\n"
                                           "  error: the firm has no ledger file (*.DFX)\n");
}

}  // namespace
}  // namespace txrv::cli
