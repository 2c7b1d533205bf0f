/*
 * Runs the built txrv-cli on a firm made for each test and checks the spreadsheets it saves. The
 * fixture copies the templates into a temporary folder and writes a firm with an entity file and
 * ledgers; a test then runs the command there through the shell. The saved workbook is converted
 * to flat ODS by a separate soffice run and its cells are compared, so the checks see what reached
 * the disk. After each test the templates must still have their original bytes. Statement names
 * carry random letters, which have to be chosen before the names are put together.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "flat_ods.h"
#include "tools/ledger_writer.h"

namespace txrv::testing {
namespace {

namespace fs = std::filesystem;

// The build supplies both folders as string literals, which the compiler joins with the text that
// follows them.
const fs::path kCli = TXRV_BINARY_DIR "/cli/txrv-cli";
const fs::path kTemplates = TXRV_SOURCE_DIR "/templates";
// A profile of its own for reading files back, apart from the office the statements use.
const fs::path kReadBackProfile = TXRV_BINARY_DIR "/tests/fill_e2e/read-back-profile";

// The position in this list ties a template to its saved bytes in templateBytes_.
const char* const kTemplateNames[] = {"KPiR-XRV.xls", "PiR-wPM.xls"};
// No test passes a year, so the 2024 in the expected names and titles depends on the digits of
// this folder name.
const char* const kFirm = "Lodzka2024";

// A file that cannot be opened reads as empty, so a missing output file looks the same as a
// command that printed nothing.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The firm's name and the paths hold spaces and letters outside ASCII, which single quotes pass on
// unchanged. Only a quote itself needs care: it closes the string, follows escaped, and opens it
// again.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// Six letters that keep this run's statement names apart from any other run's in the
// shared office, where open workbooks are found by name.
std::string RandomLetters() {
    std::random_device device;
    std::uniform_int_distribution<int> letter(0, 25);
    // One capital and five small letters, all ASCII, so they have the same bytes in the Mazovia
    // entity file and in the UTF-8 names.
    std::string letters(1, static_cast<char>('A' + letter(device)));
    for (int i = 0; i < 5; ++i) letters += static_cast<char>('a' + letter(device));
    return letters;
}

// The exit code stays -1 unless the shell ended normally, so a crash is never read as success.
struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class FillTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place and makes the folder, so it needs a string it can
        // write to, and the path is taken from it only afterwards.
        std::string pattern = (fs::temp_directory_path() / "txrv-fill-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        for (const char* name : kTemplateNames) {
            // The bytes are taken from the source templates, not from the copies, so TearDown
            // compares with the true originals.
            fs::copy_file(kTemplates / name, dir_ / name);
            templateBytes_.push_back(ReadBytes(kTemplates / name));
        }
        suffix_ = RandomLetters();
        // The literal is split before "dzka" because d is a hexadecimal digit and would otherwise
        // be read as part of the escape \xB3.
        name_ =
            "\xC5\x81\xC3\xB3"
            "dzka " +
            suffix_ + " sp. j.";  // "Łódzka ..." in UTF-8
        // With the letters Qwerty the firm is "Łódzka Qwerty, sp. j." in the entity file, "Łódzka
        // Qwerty sp. j." in the sheets and "Łódzka-Qwerty" in the file names.
        fileNameForm_ =
            "\xC5\x81\xC3\xB3"
            "dzka-" +
            suffix_;

        const fs::path firm = dir_ / kFirm;
        fs::create_directory(firm);
        // The entity file holds the name in the Mazovia code page: Ł is 9C, ó is A2.
        std::ofstream(firm / "Podmiot1.TXT", std::ios::binary)
            << "[Podmiot]\r\nNIP    =526-000-12-34\r\nPNa    =\x9C\xA2"
               "dzka "
            << suffix_ << ", sp. j.\r\n";
        // One ledger serves both statements: codes such as -07 go to the tax book and those
        // starting with -0 and a rate to the revenue register. The expected cells are worked out
        // from these amounts, so a change here changes them too.
        WriteLedger(firm / "KSIEGA.DFX", {
                                             EntryOn("-07", "150124", 1000.5),
                                             EntryOn("-0 -20", "020124", 1200.25),
                                             EntryOn("-08", "100224", 200),
                                             EntryOn("19", "100224", 123.25),
                                             EntryOn("-0 -17", "290224", 300),
                                             EntryOn("-17-I", "010124", -500),
                                             EntryOn("-17-I", "150324", 300),
                                             EntryOn("-10", "120424", -250),
                                             EntryOn("-11", "120424", 30),
                                             EntryOn("-0 -5.5", "300424", 10, true),
                                             EntryOn("-07", "100624", 500),
                                             EntryOn("-0 -10", "311224", 999),
                                         });
        // A smaller ledger beside it: the fill takes the largest one unless told otherwise.
        WriteLedger(firm / "STARY.DFX", {EntryOn("-07", "150124", 5)});
    }

    void TearDown() override {
        for (std::size_t i = 0; i < std::size(kTemplateNames); ++i) {
            EXPECT_EQ(ReadBytes(dir_ / kTemplateNames[i]), templateBytes_[i])
                << kTemplateNames[i] << " changed";
        }
        // With an error code remove_all does not throw, so a folder that cannot be deleted does
        // not fail the test.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Runs txrv-cli fill for the firm in the working directory with the arguments (UTF-8).
    CliResult Fill(const std::vector<std::string>& arguments, const std::string& firm = kFirm) {
        std::vector<std::string> all = {"fill", "--firm", firm};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return Cli(all);
    }

    // Runs txrv-cli in the working directory with the arguments (UTF-8).
    CliResult Cli(const std::vector<std::string>& arguments) {
        // The change of folder happens in the shell, so the test's own working directory stays as
        // it is. If it fails, && keeps the program from running somewhere else.
        std::string command = "cd " + Quoted(dir_.string()) + " && " + Quoted(kCli.string());
        for (const auto& argument : arguments) command += " " + Quoted(argument);
        const fs::path out = dir_ / "cli.out";
        const fs::path err = dir_ / "cli.err";
        command += " >" + Quoted(out.string()) + " 2>" + Quoted(err.string());
        const int status = std::system(command.c_str());
        CliResult result;
        // std::system returns a wait status, not the exit code, which has to be taken out of it.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = ReadBytes(out);
        result.err = ReadBytes(err);
        fs::remove(out);
        fs::remove(err);
        return result;
    }

    // The first sheet of a workbook of the working directory, read back from disk.
    SheetContent ReadBack(const std::string& name) {
        const fs::path folder = dir_ / "read-back";
        fs::create_directories(folder);
        const std::string command =
            "soffice --headless --norestore --nologo -env:UserInstallation=file://" +
            kReadBackProfile.string() + " --convert-to fods --outdir " + Quoted(folder.string()) +
            " " + Quoted((dir_ / name).string()) + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        // soffice names the result after the workbook with only the extension changed, so
        // KPiR-maj.xls is looked for as KPiR-maj.fods.
        const fs::path converted = folder / (fs::path(name).stem().string() + ".fods");
        // ASSERT cannot be used in a function that returns a value; the exception ends the test
        // instead, before a missing file is parsed.
        if (!fs::exists(converted)) throw std::runtime_error("no read-back of " + name);
        return ReadFlatOds(converted);
    }

    std::string TaxBookName() const { return "KPiR-2024-" + fileNameForm_ + ".xls"; }
    std::string RevenueName() const { return "PiR-2024-" + fileNameForm_ + ".xls"; }

    fs::path dir_;
    std::vector<std::string> templateBytes_;
    std::string suffix_;
    std::string name_;          // the firm's name as the statements show it (UTF-8)
    std::string fileNameForm_;  // the name as the statement names hold it (UTF-8)
};

// The type is checked as well as the value, because a number stored as text may look right but is
// left out of the sheet's sums.
void ExpectNumber(const SheetContent& sheet, const std::string& address, double value) {
    const SheetCell cell = sheet.At(address);
    EXPECT_EQ(cell.type, "float") << address << " holds \"" << cell.text << "\"";
    EXPECT_DOUBLE_EQ(cell.value, value) << address;
}

// A cell holding 0 fails this check: a month without an amount has to leave its cell blank.
void ExpectEmpty(const SheetContent& sheet, const std::string& address) {
    const SheetCell cell = sheet.At(address);
    EXPECT_TRUE(cell.type.empty() && cell.text.empty())
        << address << " holds \"" << cell.text << "\"";
}

TEST_F(FillTest, TaxBookFromTheTemplateWithTheWindowsDefaults) {
    const CliResult result = Fill({});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.out.ends_with("/" + TaxBookName() + "\n")) << result.out;
    ASSERT_TRUE(fs::exists(dir_ / TaxBookName()));

    const SheetContent sheet = ReadBack(TaxBookName());
    EXPECT_EQ(sheet.At("B2").text, name_);
    EXPECT_EQ(sheet.At("B3").text, "NIP: 526-000-12-34");
    EXPECT_EQ(sheet.At("B4").text,
              "Zestawienie miesi\xC4\x99"
              "czne podatkowej ksi\xC4\x99gi przychod\xC3\xB3w i "
              "rozchod\xC3\xB3w za rok 2024");
    // A month takes every second row, January being row 8, February 10, April 14 and June 18.
    // Column F shows the cost of -250 as 250, and column G the 30 as -30.
    ExpectNumber(sheet, "C8", 1000.5);
    ExpectEmpty(sheet, "D8");
    ExpectNumber(sheet, "D10", 200);
    ExpectNumber(sheet, "F14", 250);
    ExpectNumber(sheet, "G14", -30);
    ExpectNumber(sheet, "C18", 500);  // June counts with December as the limit
    ExpectEmpty(sheet, "C30");
    // The template's sums go on working around the filled and emptied cells.
    ExpectNumber(sheet, "E8", 1000.5);
    // 1000.5 + 200 + 500 = 1700.5, the two revenue columns over the whole year.
    ExpectNumber(sheet, "E31", 1700.5);
    ExpectNumber(sheet, "J38", 1700.5);
    EXPECT_EQ(sheet.At("B34").text, name_);
    EXPECT_EQ(sheet.At("B35").text, "NIP: 526-000-12-34");
    EXPECT_EQ(sheet.At("B36").text, "Obliczenie dochodu w roku 2024");
    // The stock-takings appear with the opposite sign: -500 on 1 January as 500, and the later 300
    // as -300. The sum of code 19 keeps its sign.
    ExpectNumber(sheet, "J42", 500);
    ExpectNumber(sheet, "J48", -300);
    ExpectNumber(sheet, "J65", 123.25);
}

// June's 500 drops out, so the year's sum is 1000.5 + 200 = 1200.5. The stock-taking of March lies
// before the limit and stays the last one.
TEST_F(FillTest, TaxBookUpToMay) {
    const std::string statement = "KPiR-maj-" + suffix_ + ".xls";
    const CliResult result = Fill({"--month", "5", "--statement", statement});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const SheetContent sheet = ReadBack(statement);
    ExpectNumber(sheet, "C8", 1000.5);
    ExpectEmpty(sheet, "C18");  // June is past the limit
    ExpectNumber(sheet, "E31", 1200.5);
    ExpectNumber(sheet, "J48", -300);
}

// No kind is passed; the statement's name is all that points to the revenue register. Filling
// twice shows that the title does not gain a second year.
TEST_F(FillTest, RevenueRegisterWithHiddenHelperColumnsAndOneYearInTheTitle) {
    const std::string title =
        "Ewidencja przychod\xC3\xB3w - zestawienie miesi\xC4\x99"
        "czne w roku 2024";
    // The second fill takes the statement filled by the first.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const CliResult result = Fill({"--statement", RevenueName()});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(result.out.ends_with("/" + RevenueName() + "\n")) << result.out;

        const SheetContent sheet = ReadBack(RevenueName());
        EXPECT_EQ(sheet.At("A1").text, title);
        EXPECT_EQ(sheet.At("P1").text, name_);
        EXPECT_EQ(sheet.At("P3").text, "NIP: 526-000-12-34");
        // Here a month takes one row, January being row 5 and December 16. The ledger's negative
        // 10 lowers April, so the year gives 1200.25 + 300 - 10 + 999 = 2489.25, and the tax for
        // January is 20 % of 1200.25.
        ExpectNumber(sheet, "B5", 1200.25);
        ExpectEmpty(sheet, "D5");
        ExpectNumber(sheet, "D6", 300);
        ExpectNumber(sheet, "H8", -10);
        ExpectNumber(sheet, "L16", 999);
        ExpectNumber(sheet, "C5", 240.05);    // the tax at 20 %
        ExpectNumber(sheet, "N17", 2489.25);  // the year's revenue
        for (int column = 20; column <= 27; ++column) {
            EXPECT_TRUE(sheet.hiddenColumns.contains(column)) << "column " << column;
        }
        // The columns on either side of the hidden range must stay visible, so hiding one too many
        // fails as well.
        EXPECT_FALSE(sheet.hiddenColumns.contains(19));
        EXPECT_FALSE(sheet.hiddenColumns.contains(28));
        EXPECT_FALSE(sheet.hiddenColumns.contains(16));
    }
}

// A revenue workbook is given under a tax book's name. Its title says "w roku", not the "za rok"
// of a tax book, so the fill has to stop before it saves anything.
TEST_F(FillTest, SheetWithoutTitleIsNeitherFilledNorSaved) {
    const std::string statement = "KPiR-bez-tytulu-" + suffix_ + ".xls";
    fs::copy_file(dir_ / "PiR-wPM.xls", dir_ / statement);
    const std::string before = ReadBytes(dir_ / statement);

    const CliResult result = Fill({"--statement", statement});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.out.empty()) << result.out;
    EXPECT_NE(result.err.find("za rok"), std::string::npos) << result.err;
    EXPECT_EQ(ReadBytes(dir_ / statement), before);
}

// The message proposes the template's name with the firm's folder added, but the command must not
// create that file by itself.
TEST_F(FillTest, TemplateNameIsRefusedWithAProposal) {
    const CliResult result = Fill({"--statement", "KPiR-XRV.xls"});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.err.find("KPiR-XRV-Lodzka2024.xls"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(dir_ / "KPiR-XRV-Lodzka2024.xls"));
}

// Each firm lacks one thing: the first has no ledger, the second no entity file. The message has
// to name the file that is missing.
TEST_F(FillTest, FirmWithoutLedgerOrEntityFileIsRefused) {
    fs::create_directory(dir_ / "Pusta2024");
    fs::create_directory(dir_ / "Bezimienna2024");
    WriteLedger(dir_ / "Bezimienna2024" / "KSIEGA.DFX", {EntryOn("-07", "150124", 1)});
    const struct {
        const char* firm;
        const char* says;
    } cases[] = {{"Pusta2024", "*.DFX"}, {"Bezimienna2024", "Podmiot1.TXT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firm);
        const CliResult result = Fill({}, c.firm);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    }
    EXPECT_FALSE(fs::exists(dir_ / "Bezimienna2024.xls"));
}

TEST_F(FillTest, AllFirmsGoOnPastAFirmThatFailsAndReportIt) {
    // A second firm with a ledger but no entity file: reported, not skipped.
    fs::create_directory(dir_ / "Bezimienna22");
    WriteLedger(dir_ / "Bezimienna22" / "K.DFX", {EntryOn("-07", "150122", 7)});

    const CliResult result = Cli({"fill", "--all", "--kind", "both"});
    EXPECT_NE(result.exitCode, 0);
    // The bytes spell "BŁĄD", Polish for error. The literal is split before D, which would
    // otherwise be read as part of the escape.
    EXPECT_NE(result.out.find("Bezimienna22  KPiR  B\xC5\x81\xC4\x84"
                              "D: "),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("Bezimienna22  PiR  B\xC5\x81\xC4\x84"
                              "D: "),
              std::string::npos);
    EXPECT_NE(
        result.out.find(std::string(kFirm) + "  KPiR  zapisano " + (dir_ / TaxBookName()).string()),
        std::string::npos)
        << result.out;
    EXPECT_NE(
        result.out.find(std::string(kFirm) + "  PiR  zapisano " + (dir_ / RevenueName()).string()),
        std::string::npos);
    // Two firms with two kinds each make four statements, of which the nameless firm's two fail.
    // The time differs from run to run, so only its form is matched, and the $ requires the
    // summary to come last.
    EXPECT_TRUE(std::regex_search(
        result.out,
        std::regex("Zapisano 2, nie zapisano 2 \\(firm: 2\\), czas [0-9]+\\.[0-9] s\n$")))
        << result.out;
    EXPECT_TRUE(fs::exists(dir_ / TaxBookName()));
    EXPECT_TRUE(fs::exists(dir_ / RevenueName()));

    const SheetContent revenue = ReadBack(RevenueName());
    ExpectNumber(revenue, "B5", 1200.25);
}

TEST_F(FillTest, AllFirmsNeverSaveTwoFirmsIntoOneStatement) {
    // A copy of the firm under another folder: its entity file gives the same names.
    const fs::path twin = dir_ / "Zlodzka2024";
    fs::create_directory(twin);
    fs::copy_file(dir_ / kFirm / "Podmiot1.TXT", twin / "Podmiot1.TXT");
    // The 7 belongs in the same cell, B5, as the first firm's 1200.25, so a statement overwritten
    // by the twin would show at the end.
    WriteLedger(twin / "KSIEGA.DFX", {EntryOn("-0 -20", "020124", 7)});

    const CliResult result = Cli({"fill", "--all", "--kind", "both"});
    EXPECT_NE(result.exitCode, 0);
    // The refusal names both the statement and the firm that already has it, once for each kind.
    for (const std::string& name : {TaxBookName(), RevenueName()}) {
        EXPECT_NE(result.out.find(name + " ma ju\xC5\xBC firma " + kFirm), std::string::npos)
            << result.out;
    }
    EXPECT_NE(result.out.find("Zapisano 2, nie zapisano 2 (firm: 2)"), std::string::npos)
        << result.out;
    // The statement holds the first firm's figures, not the twin's.
    ExpectNumber(ReadBack(RevenueName()), "B5", 1200.25);
}

}  // namespace
}  // namespace txrv::testing
