/*
 * Checks the path from a firm's folder to the workbook names offered for it. ReadEntityFile takes
 * the name and NIP from Podmiot1.TXT, FileNameForm shortens the name, ProposeStatementNames builds
 * two file names from it, and ListStatements puts the folder's workbooks beside them; DescribeFirm
 * joins these steps. A WorkDir is set up before its static helpers write files, and it stays alive
 * while the firm code works with relative names. Polish letters in the expected texts are
 * Windows-1250 bytes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "firms/entity_file.h"
#include "firms/firm_description.h"
#include "firms/statement_names.h"
#include "support/work_dir.h"

namespace txrv::firms {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// "ąćęłńóśżźĄĆĘŁŃÓŚŻ" in the Mazovia code page, and Ź (A0) which the default codes lack.
const std::string kMazovia = std::string(kMazoviaLetterCodes) + "\xA0";

// The file text is written byte for byte as Podmiot1.TXT, line ends included; name and nip are the
// results expected from it.
struct EntityCase {
    const char* title;
    std::string file;
    std::string name;
    std::string nip;
};

// Values go by column: the NIP starts at column 9, so PNa=12345NIPfirma, which also counts as a
// NIP line, gives 5NIPfirma after the eight characters PNa=1234. Likewise PNa=xPolish supplies i,
// s, h as letter codes, and its own name then has them turned into ą, ć, ę. Reading ends at the
// PNa line, so a NIP line below it has no effect. An = standing in column 9 is dropped, while a
// blank there is kept.
TEST(ReadEntityFile, Table) {
    const EntityCase cases[] = {
        {"ordinary file", "NIP    =526-10-20-300\r\nPNa=Firma Handlowa ABC\r\n",
         "Firma Handlowa ABC", "526-10-20-300"},
        {"Mazovia letters", "PNa= " + kMazovia + "\r\n",
         std::string(kPolishLetters.substr(0, 17)) + "\xA0", kDefaultEntityNip},
        {"own letter codes", "Pol    =abc\r\nPNa=xaybzc\r\n", "x\xB9y\xE6z\xEA", kDefaultEntityNip},
        {"short Pol line converts fewer letters", "Pol    =a\r\nPNa=ab\r\n",
         "\xB9"
         "b",
         kDefaultEntityNip},
        {"Pol without codes converts nothing", "Pol\r\nPNa=\x86\r\n", "\x86", kDefaultEntityNip},
        {"PNa line also holding NIP", "PNa=12345NIPfirma\r\n", "12345NIPfirma", "5NIPfirma"},
        {"PNa line also holding Pol: its columns 9 on are the codes", "PNa=xPolish\r\n",
         "xPol\xB9\xE6\xEA", kDefaultEntityNip},
        {"lines after PNa are not read", "PNa=First\r\nNIP    =999\r\n", "First",
         kDefaultEntityNip},
        {"no PNa: the last line", "NIP    =1\r\nAdres=  Ulica, 5\r\n", "Ulica 5", "1"},
        {"no PNa, last line without =", "NIP    =1\r\n  Bez, znaku", "Bez znaku", "1"},
        {"commas anywhere", "PNa=,Firma, ABC,\r\n", "Firma ABC", kDefaultEntityNip},
        {"only leading blanks go", "PNa=   A  B  \r\n", "A  B  ", kDefaultEntityNip},
        {"name after the first =", "PNa=A=B\r\n", "A=B", kDefaultEntityNip},
        {"empty file", "", "", kDefaultEntityNip},
        {"NIP of 20 characters at most", "NIP    =123456789012345678901234\r\nPNa=X", "X",
         "12345678901234567890"},
        {"a blank too many before the NIP's =", "NIP     =526-000-12-46\r\nPNa=X", "X",
         "526-000-12-46"},
        {"the NIP's columns as they stand without an = in them", "NIP      526-000-12-46\r\nPNa=X",
         "X", " 526-000-12-46"},
        {"keys are case-exact", "nip    =1\r\npna=x\r\nPNA=Y", "Y", kDefaultEntityNip},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        WorkDir dir;
        WorkDir::File("F/Podmiot1.TXT", c.file);
        const auto details = ReadEntityFile("F");
        // An empty file still gives details, with an empty name and the default NIP, so this holds
        // for it too. The assertion guards the dereferences below; when it fails, the remaining
        // cases are not run.
        ASSERT_TRUE(details);
        EXPECT_EQ(details->name, c.name);
        EXPECT_EQ(details->nip, c.nip);
    }
}

// A missing file gives nullopt and not the defaults, so callers can tell the two apart. The
// literals pin the default values themselves, which the table above compares only through the
// constant.
TEST(ReadEntityFile, MissingFileIsNotRead) {
    WorkDir dir;
    WorkDir::Folder("F");
    EXPECT_EQ(ReadEntityFile("F"), std::nullopt);
    EXPECT_EQ(EntityDetails().name, "Orvik-Soft Brenvica");
    EXPECT_EQ(EntityDetails().nip, "123-456-32-18");
}

// Letters and hyphens stay, digits and punctuation go, the first blank becomes a hyphen and the
// second ends the name. "12345 !?" thus shrinks to the hyphen of its blank, and "2020/12", which
// has no blank, to nothing.
TEST(FileNameForm, Table) {
    const std::pair<std::string, std::string> cases[] = {
        {"Firma Handlowa ABC", "Firma-Handlowa"},
        {"Firma", "Firma"},
        {"Jan Kowalski-Nowak", "Jan-Kowalski-Nowak"},
        {"P.H.U. \"Zb\xF3j\" s.c.", "PHU-Zb\xF3j"},
        {"12345 !?", "-"},
        {"2020/12", ""},
        {"\xA3\xF3\x64\x9F Sp\xF3\xB3ka", "\xA3\xF3\x64\x9F-Sp\xF3\xB3ka"},
        {"A\xE9 B", "A-B"},  // é is not a Polish letter
        {" Lead", "-Lead"},
    };
    for (const auto& [name, form] : cases) EXPECT_EQ(FileNameForm(name), form) << name;
}

TEST(StatementNames, ProposedNamesAndTemplate) {
    const auto names = ProposeStatementNames(2020, "Firma Handlowa ABC");
    EXPECT_EQ(names.taxBook, "KPiR-2020-Firma-Handlowa.xls");
    EXPECT_EQ(names.revenue, "PiR-2020-Firma-Handlowa.xls");
    // A name with no usable characters leaves its part empty, but the hyphen before it stays.
    EXPECT_EQ(ProposeStatementNames(2020, "1234,56/7.").taxBook, "KPiR-2020-.xls");
    // The year is not checked for plausibility: 4464 is what DeriveStatementYear makes of a folder
    // named F70000.
    EXPECT_EQ(ProposeStatementNames(4464, "A").taxBook, "KPiR-4464-A.xls");

    // The kind is told by an exact-case PiR at the start of the name. A search anywhere in the
    // text would also hit KPiR; whatever does not match, the empty name included, falls back to
    // the tax book's template.
    EXPECT_EQ(TemplateName("PiR-2020-A.xls"), "PiR-wPM.xls");
    EXPECT_EQ(TemplateName("pir-2020-A.xls"), "KPiR-XRV.xls");
    EXPECT_EQ(TemplateName("KPiR-2020-A.xls"), "KPiR-XRV.xls");
    EXPECT_EQ(TemplateName(""), "KPiR-XRV.xls");
    EXPECT_EQ(MissingTemplateMessage(), " Nie widz\xEA pliku wzorcowego \"KPiR-XRV.xls\".");
}

// The firm folder goes in front of the extension, so the name keeps its kind and its format.
TEST(WithFirmFolder, Table) {
    // The split is at the last dot, so "PiR-2024-A.b.XLS" keeps ".b" in its stem and its capital
    // extension. Without a dot the folder goes at the end.
    const struct {
        const char *name, *folder, *result;
    } cases[] = {
        {"KPiR-2024-Przedsi\xEA"
         "biorstwo-Handlowo-Us\xB3ugowe.xls",
         "DRUGI24",
         "KPiR-2024-Przedsi\xEA"
         "biorstwo-Handlowo-Us\xB3ugowe-DRUGI24.xls"},
        {"PiR-2024-A.b.XLS", "F24", "PiR-2024-A.b-F24.XLS"},
        {"Zestawienie", "F24", "Zestawienie-F24"},
    };
    for (const auto& c : cases) EXPECT_EQ(WithFirmFolder(c.name, c.folder), c.result) << c.name;
}

// GoogleTest builds a new fixture for each test, so files made in one do not show up in another's
// list.
class StatementList : public ::testing::Test {
  protected:
    WorkDir dir_;
    StatementNames names_ = ProposeStatementNames(2020, "Firma Handlowa");
};

// Only KPiR-XRV.xls counts as the template here. Without it the two proposed names are held back
// as well, and the message takes the place of the text.
TEST_F(StatementList, TemplateMissingShowsTheMessageAndNoItems) {
    WorkDir::File("PiR-wPM.xls");
    WorkDir::File("Other.xls");
    const auto choices = ListStatements(names_);
    EXPECT_FALSE(choices.templateFound);
    EXPECT_EQ(choices.text, MissingTemplateMessage());
    EXPECT_THAT(choices.items, IsEmpty());
}

// The template itself and notes.txt are left out, and .XLS counts like .xls. ElementsAre also
// checks the order, which ignores letter case.
TEST_F(StatementList, WorkbooksOfTheFolderBesideTheProposedNames) {
    WorkDir::File("KPiR-XRV.xls");
    WorkDir::File("PiR-wPM.xls");
    WorkDir::File("zeszyt.XLS");
    WorkDir::File("notes.txt");
    const auto choices = ListStatements(names_);
    EXPECT_TRUE(choices.templateFound);
    EXPECT_EQ(choices.text, "KPiR-2020-Firma-Handlowa.xls");
    EXPECT_THAT(choices.items,
                ElementsAre("KPiR-2020-Firma-Handlowa.xls", "PiR-2020-Firma-Handlowa.xls",
                            "PiR-wPM.xls", "zeszyt.XLS"));
}

// Finding the template ignores case, but leaving it out of the items goes by its exact spelling,
// so this one is listed.
TEST_F(StatementList, TemplateInAnotherCaseIsFoundAndListed) {
    WorkDir::File("kpir-xrv.XLS");
    const auto choices = ListStatements(names_);
    EXPECT_TRUE(choices.templateFound);
    EXPECT_THAT(choices.items, ElementsAre("KPiR-2020-Firma-Handlowa.xls", "kpir-xrv.XLS",
                                           "PiR-2020-Firma-Handlowa.xls"));
}

// The revenue name comes once as a proposal and once as a file found; the tax book's file is not
// added a second time.
TEST_F(StatementList, ExistingTaxBookListedOnceRevenueTwice) {
    WorkDir::File("KPiR-XRV.xls");
    WorkDir::File("KPiR-2020-Firma-Handlowa.xls");
    WorkDir::File("PiR-2020-Firma-Handlowa.xls");
    const auto choices = ListStatements(names_);
    EXPECT_THAT(choices.items,
                ElementsAre("KPiR-2020-Firma-Handlowa.xls", "PiR-2020-Firma-Handlowa.xls",
                            "PiR-2020-Firma-Handlowa.xls"));
}

TEST(DescribeFirm, WorksOutWhatPickingTheFirmShows) {
    WorkDir dir;
    WorkDir::File("KPiR-XRV.xls");
    // The ledger needs some size to be preselected. The year 2010 in its name must not matter:
    // 2020 comes from the folder WELDAN20.
    WorkDir::File("WELDAN20/INNY2010.DFX", std::string(2500, '\0'));
    // There is no Pol line, so the default Mazovia codes apply: A2 becomes ó and 92 becomes ł.
    WorkDir::File("WELDAN20/Podmiot1.TXT", "NIP    =526-000\r\nPNa=Weldan Sp\xA2\x92ka\r\n");
    WorkDir::File("NOENT21/A.DFX", "x");
    WorkDir::File("EMPTY/A.DFX", "");

    const auto weldan = DescribeFirm("WELDAN20");
    EXPECT_EQ(weldan.ledgers->items[weldan.ledgers->selected.value()], " INNY2010.DFX");
    EXPECT_EQ(weldan.statementYear, 2020);
    EXPECT_TRUE(weldan.entityFileRead);
    EXPECT_EQ(weldan.entity.name, "Weldan Sp\xF3\xB3ka");
    EXPECT_EQ(weldan.entity.nip, "526-000");
    EXPECT_EQ(weldan.names->taxBook, "KPiR-2020-Weldan-Sp\xF3\xB3ka.xls");
    EXPECT_THAT(weldan.statements->items, ElementsAre("KPiR-2020-Weldan-Sp\xF3\xB3ka.xls",
                                                      "PiR-2020-Weldan-Sp\xF3\xB3ka.xls"));

    // Without an entity file the details hold the defaults, yet no names are proposed from them;
    // entityFileRead tells the cases apart.
    const auto noEntity = DescribeFirm("NOENT21");
    EXPECT_EQ(noEntity.statementYear, 2021);
    EXPECT_FALSE(noEntity.entityFileRead);
    EXPECT_EQ(noEntity.entity.name, kDefaultEntityName);
    EXPECT_EQ(noEntity.names, std::nullopt);

    // An empty ledger still gives a list, just without a selection, whereas a folder that does not
    // exist gives no list at all.
    EXPECT_EQ(DescribeFirm("EMPTY").ledgers->selected, std::nullopt);
    EXPECT_EQ(DescribeFirm("NONE").ledgers, std::nullopt);
}

}  // namespace
}  // namespace txrv::firms
