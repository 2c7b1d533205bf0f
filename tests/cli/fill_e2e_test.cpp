#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "flat_ods.h"
#include "office/libreoffice/libreoffice_source.h"
#include "office/libreoffice/office_documents.h"
#include "platform/local_time.h"
#include "statements/page_marks.h"
#include "statements/statement_pdf.h"
#include "support/temp_folder.h"
#include "tools/ledger_writer.h"

namespace txrv::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kCli = TXRV_BINARY_DIR "/cli/txrv-cli";
const fs::path kTemplates = TXRV_SOURCE_DIR "/templates";

const char* const kTemplateNames[] = {"KPiR-XRV.xls", "PiR-wPM.xls"};
const char* const kFirm = "Lodzka2024";

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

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
    std::string letters(1, static_cast<char>('A' + letter(device)));
    for (int i = 0; i < 5; ++i) letters += static_cast<char>('a' + letter(device));
    return letters;
}

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class FillTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = MakeTempFolder("txrv-fill-");
        for (const char* name : kTemplateNames) {
            fs::copy_file(kTemplates / name, dir_ / name);
            templateBytes_.push_back(ReadBytes(kTemplates / name));
        }
        suffix_ = RandomLetters();
        name_ =
            "\xC5\x81\xC3\xB3"
            "dzka " +
            suffix_ + " sp. j.";  // "Łódzka ..." in UTF-8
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
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Runs txrv-cli fill for the firm in the working directory with the arguments (UTF-8).
    CliResult Fill(const std::vector<std::string>& arguments, const std::string& firm = kFirm) {
        std::vector<std::string> all = {"fill", "--firm", firm};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return Cli(all);
    }

    // Runs txrv-cli in the working directory with the arguments (UTF-8), after the variables
    // given ("LC_ALL=pl_PL.UTF-8 ").
    CliResult Cli(const std::vector<std::string>& arguments, const std::string& variables = "") {
        std::string command =
            "cd " + Quoted(dir_.string()) + " && " + variables + Quoted(kCli.string());
        for (const auto& argument : arguments) command += " " + Quoted(argument);
        const fs::path out = dir_ / "cli.out";
        const fs::path err = dir_ / "cli.err";
        command += " >" + Quoted(out.string()) + " 2>" + Quoted(err.string());
        const int status = std::system(command.c_str());
        CliResult result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = ReadBytes(out);
        result.err = ReadBytes(err);
        fs::remove(out);
        fs::remove(err);
        return result;
    }

    // The first sheet of a workbook of the working directory, read back from disk.
    SheetContent ReadBack(const std::string& name) {
        return ReadFlatOds(Convert(dir_ / name, "fods", dir_ / "read-back"));
    }

    // A file converted by the test run's office to the format (its file extension) in the
    // folder. A copy is converted: what the file holds on disk, never a workbook of that name
    // that a fill left open in the office.
    static fs::path Convert(const fs::path& file, const std::string& format,
                            const fs::path& folder) {
        fs::create_directories(folder);
        const fs::path copy = folder / ("copy-" + file.filename().string());
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        const fs::path converted = folder / (file.stem().string() + "." + format);
        office::ExportWorkbook(copy, converted);
        fs::remove(copy);
        return converted;
    }

    // The text of a PDF of the working directory as pdftotext (poppler-utils) lays it out, a
    // form feed after each page; empty when it cannot be read.
    std::string PdfText(const std::string& name) {
        const fs::path text = dir_ / "pdf.txt";
        const std::string command =
            "pdftotext -layout " + Quoted((dir_ / name).string()) + " " + Quoted(text.string());
        EXPECT_EQ(std::system(command.c_str()), 0) << "pdftotext (poppler-utils) reads " << name;
        std::string shown = ReadBytes(text);
        fs::remove(text);
        return shown;
    }

    std::string TaxBookName() const { return "KPiR-2024-" + fileNameForm_ + ".xls"; }
    std::string RevenueName() const { return "PiR-2024-" + fileNameForm_ + ".xls"; }

    fs::path dir_;
    std::vector<std::string> templateBytes_;
    std::string suffix_;
    std::string name_;          // the firm's name as the statements show it (UTF-8)
    std::string fileNameForm_;  // the name as the statement names hold it (UTF-8)
};

void ExpectNumber(const SheetContent& sheet, const std::string& address, double value) {
    const SheetCell cell = sheet.At(address);
    EXPECT_EQ(cell.type, "float") << address << " holds \"" << cell.text << "\"";
    EXPECT_DOUBLE_EQ(cell.value, value) << address;
}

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
    ExpectNumber(sheet, "C8", 1000.5);
    ExpectEmpty(sheet, "D8");
    ExpectNumber(sheet, "D10", 200);
    ExpectNumber(sheet, "F14", 250);
    ExpectNumber(sheet, "G14", -30);
    ExpectNumber(sheet, "C18", 500);  // June counts with December as the limit
    ExpectEmpty(sheet, "C30");
    // The template's sums go on working around the filled and emptied cells.
    ExpectNumber(sheet, "E8", 1000.5);
    ExpectNumber(sheet, "E31", 1700.5);
    ExpectNumber(sheet, "J38", 1700.5);
    EXPECT_EQ(sheet.At("B34").text, name_);
    EXPECT_EQ(sheet.At("B35").text, "NIP: 526-000-12-34");
    EXPECT_EQ(sheet.At("B36").text, "Obliczenie dochodu w roku 2024");
    ExpectNumber(sheet, "J42", 500);
    ExpectNumber(sheet, "J48", -300);
    ExpectNumber(sheet, "J65", 123.25);
}

TEST_F(FillTest, TaxBookUpToMay) {
    const std::string statement = "KPiR-maj-" + suffix_ + ".xls";
    const CliResult result = Fill({"--month", "5", "--statement", statement});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const SheetContent sheet = ReadBack(statement);
    ExpectNumber(sheet, "C8", 1000.5);
    ExpectEmpty(sheet, "C18");  // June is past the limit
    ExpectNumber(sheet, "E31", 1200.5);
    ExpectNumber(sheet, "J48", -300);

    // The file keeps the months counted: check takes them from there, unless told otherwise.
    const CliResult same = Cli({"check", "--firm", kFirm, "--statement", statement});
    EXPECT_EQ(same.exitCode, 0) << same.out << same.err;
    EXPECT_EQ(same.out, std::string(kFirm) + "  " + statement +
                            "  same\nSummary: same 1, different 0, missing 0, error 0\n");
    const CliResult december =
        Cli({"check", "--firm", kFirm, "--statement", statement, "--month", "12", "--json"});
    EXPECT_EQ(december.exitCode, 1) << december.out << december.err;
    EXPECT_NE(december.out.find("],\"summary\":{\"same\":0,\"different\":1,\"missing\":0,"
                                "\"error\":0,\"skipped\":0}}"),
              std::string::npos)
        << december.out;
}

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
        // The header block above the table shows them where the page prints.
        EXPECT_EQ(sheet.At("A2").text, name_);
        EXPECT_EQ(sheet.At("I2").text, "NIP: 526-000-12-34");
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
        EXPECT_FALSE(sheet.hiddenColumns.contains(19));
        EXPECT_FALSE(sheet.hiddenColumns.contains(28));
        EXPECT_FALSE(sheet.hiddenColumns.contains(16));
    }
}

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

// The title search takes the first "za rok": were another cell to hold it, a sheet whose
// title was removed would find that one instead of saying that the title is missing.
TEST_F(FillTest, TaxBookTemplateHoldsZaRokInItsTitleOnly) {
    const SheetContent sheet = ReadBack("KPiR-XRV.xls");
    std::vector<std::pair<int, int>> holding;
    for (const auto& [at, cell] : sheet.cells) {
        if (cell.text.find("za rok") != std::string::npos) holding.push_back(at);
    }
    EXPECT_EQ(holding, (std::vector<std::pair<int, int>>{{4, 2}}));
}

TEST_F(FillTest, TemplateNameIsRefusedWithAProposal) {
    const CliResult result = Fill({"--statement", "KPiR-XRV.xls"});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.err.find("KPiR-XRV-Lodzka2024.xls"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(dir_ / "KPiR-XRV-Lodzka2024.xls"));
}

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
    // The firm's NIP 526-000-12-34 fails the check (its sum leaves 10): filled, but named.
    EXPECT_TRUE(std::regex_search(
        result.out, std::regex("Zapisano 2, nie zapisano 2 \\(firm: 2\\), czas [0-9]+\\.[0-9] s\n"
                               "Podejrzany NIP \\(sprawd\xC5\xBA w Podmiot1.TXT\\): " +
                               std::string(kFirm) + " \\(526-000-12-34\\)\n$")))
        << result.out;
    EXPECT_TRUE(fs::exists(dir_ / TaxBookName()));
    EXPECT_TRUE(fs::exists(dir_ / RevenueName()));

    const SheetContent revenue = ReadBack(RevenueName());
    ExpectNumber(revenue, "B5", 1200.25);
}

// A statement name is a file of the working directory, and no firm is no firm: refused with
// a message, nothing changed.
TEST_F(FillTest, RefusedFillsChangeNothing) {
    fs::create_directory(dir_ / "keep");
    std::ofstream(dir_ / "keep" / "important.xls") << "someone's workbook";
    fs::create_symlink(dir_ / "keep" / "important.xls", dir_ / "Link.xls");
    const std::string ledger = ReadBytes(dir_ / kFirm / "KSIEGA.DFX");
    const bool outsideExisted = fs::exists(dir_.parent_path() / "x.xls");
    std::vector<fs::path> before;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) before.push_back(entry);

    const struct {
        std::vector<std::string> arguments;
        std::string firm, says;
    } cases[] = {
        {{"--statement", "./KPiR-XRV.xls"}, kFirm, "nie nazwa pliku"},
        {{"--statement", "PiR\\..\\Lodzka2024\\KSIEGA.DFX"}, kFirm, "nie nazwa pliku"},
        {{"--statement", "../x.xls"}, kFirm, "nie nazwa pliku"},
        {{"--statement", "pir-wpm.xls"}, kFirm, "plik wzorcowy PiR-wPM.xls"},
        {{"--statement", "Link.xls"}, kFirm, "dowi\xC4\x85zaniem (skr\xC3\xB3tem) do innego pliku"},
        {{}, "", "Nie wybrano firmy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments) + " " + c.firm);
        const CliResult result = Fill(c.arguments, c.firm);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
    std::vector<fs::path> after;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) after.push_back(entry);
    EXPECT_EQ(after, before);
    EXPECT_EQ(ReadBytes(dir_ / "keep" / "important.xls"), "someone's workbook");
    EXPECT_EQ(ReadBytes(dir_ / kFirm / "KSIEGA.DFX"), ledger);
    EXPECT_EQ(fs::exists(dir_.parent_path() / "x.xls"), outsideExisted);
}

// The path printed is the file written: a statement typed in another letter case updates the
// file of that name on disk, as the file layer finds it. No month counts with --month 0.
TEST_F(FillTest, PrintsTheFileWrittenAndTakesMonthZero) {
    const std::string statement = "KPiR-zero-" + suffix_ + ".xls";
    ASSERT_EQ(Fill({"--statement", statement}).exitCode, 0);
    std::string typed = statement;
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    const CliResult result = Fill({"--month", "0", "--statement", typed});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, (fs::canonical(dir_) / statement).string() + "\n");
    EXPECT_FALSE(fs::exists(dir_ / typed));
    const SheetContent sheet = ReadBack(statement);
    ExpectEmpty(sheet, "C8");
    ExpectEmpty(sheet, "C18");
}

// Two firm folders that Windows-1250 shows alike ("Firma?24"): each is filled from its own
// ledger and entity file into a statement of its own.
TEST_F(FillTest, AllFirmsKeepFoldersApartThatShowAlike) {
    fs::remove_all(dir_ / kFirm);
    const std::pair<std::string, double> firms[] = {{"Alfa", 111}, {"Beta", 222}};
    for (const auto& [name, amount] : firms) {
        const fs::path folder =
            dir_ / ("Firma" + std::string(name == "Alfa" ? "\xCE\xB1" : "\xCE\xB2") + "24");
        fs::create_directory(folder);
        std::ofstream(folder / "Podmiot1.TXT", std::ios::binary)
            << "PNa=" << name << suffix_ << "\r\n";
        WriteLedger(folder / "K.DFX", {EntryOn("-0 -20", "020124", amount)});
    }
    const CliResult result = Cli({"fill", "--all", "--kind", "pir"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    for (const auto& [name, amount] : firms) {
        const std::string statement = "PiR-2024-" + name + suffix_ + ".xls";
        ASSERT_TRUE(fs::exists(dir_ / statement)) << statement << "\n" << result.out;
        ExpectNumber(ReadBack(statement), "B5", amount);
    }
}

// A firm folder of the 1990s: WELDAN98 gives the year 2098, whose months are those of 1998
// (only the year's last two digits count), and WELDAN99 those of 1999. A year that no record
// falls in is saved as well, but the fill says so.
TEST_F(FillTest, FoldersOfThe1990sTakeTheFiguresOfTheirYears) {
    const std::vector<LedgerEntry> ledger = {
        EntryOn("-07", "150398", 98),      EntryOn("-07", "150399", 99),
        EntryOn("-07", "150324", 24),      EntryOn("-0 -20", "150398", 1998),
        EntryOn("-0 -20", "150399", 1999),
    };
    // Records of other years than the one counted are said after the fill.
    const struct {
        std::string folder, kind, cell;
        double value;
        std::string note;
    } cases[] = {
        {"WELDAN98", "kpir", "C12", 98, "Records dated outside 1998: 3 of 5, 3 of them after it\n"},
        {"WELDAN99", "kpir", "C12", 99, "Records dated outside 1999: 3 of 5, 1 of them after it\n"},
        {"WELDAN99", "pir", "B7", 1999, "Records dated outside 1999: 3 of 5, 1 of them after it\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder + " " + c.kind);
        fs::create_directories(dir_ / c.folder);
        WriteLedger(dir_ / c.folder / "K.DFX", ledger);
        const std::string statement =
            (c.kind == "pir" ? "PiR-" : "KPiR-") + c.folder + "-" + suffix_ + ".xls";
        const CliResult result = Fill({"--statement", statement}, c.folder);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, c.note);
        ExpectNumber(ReadBack(statement), c.cell, c.value);
    }

    fs::create_directories(dir_ / "WELDAN30");
    WriteLedger(dir_ / "WELDAN30" / "K.DFX", ledger);
    const std::string empty = "KPiR-WELDAN30-" + suffix_ + ".xls";
    const CliResult result = Fill({"--statement", empty}, "WELDAN30");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(fs::exists(dir_ / empty));
    EXPECT_EQ(result.err,
              "\xC5\xBB"
              "aden zapis ksi\xC4\x99gi nie przypada na miesi\xC4\x85"
              "ce roku 2030; Records dated outside 2030: 5 of 5, 0 of them after it; the ledger "
              "seems to be of 1998\n");
}

// Records of an unknown rate or book column are in no cell of the statement, and every
// command that adds the ledger up says how many and their sum: fill, fill --all and check.
TEST_F(FillTest, RecordsOfNoColumnAreToldAfterTheFill) {
    const std::string firm = "Nowa2024";
    fs::create_directory(dir_ / firm);
    std::ofstream(dir_ / firm / "Podmiot1.TXT", std::ios::binary)
        << "PNa=Nowa" << suffix_ << "\r\n";
    WriteLedger(dir_ / firm / "K.DFX", {
                                           EntryOn("-0 -20", "150324", 100),
                                           EntryOn("-0 -15", "150324", 15.25L),
                                           EntryOn("-0 -12", "150424", 4.75L),
                                           EntryOn("-07", "150324", 7),
                                           EntryOn("-05", "150324", 5),
                                       });
    const CliResult pir = Fill({"--kind", "pir"}, firm);
    ASSERT_EQ(pir.exitCode, 0) << pir.err;
    EXPECT_EQ(pir.err, "Poza kolumnami zestawienia: 2 zapisy ksi\xC4\x99gi, suma 20,00\n");
    const SheetContent sheet = ReadBack("PiR-2024-Nowa" + suffix_ + ".xls");
    ExpectNumber(sheet, "B7", 100);  // the statement stays as it was
    ExpectEmpty(sheet, "B8");

    const CliResult check = Cli({"check", "--firm", firm, "--kind", "pir", "--json"});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("\"status\":\"same\""), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("\"uncounted_records\":2,\"uncounted_sum\":20,"), std::string::npos)
        << check.out;
    // Each of them is listed, with its code, as records lists it.
    EXPECT_NE(check.out.find("\"uncounted\":[{\"index\":1,"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("\"code\":\"-0 -12\""), std::string::npos) << check.out;
    const CliResult table = Cli({"check", "--firm", firm, "--kind", "pir"});
    EXPECT_NE(table.out.find("not counted"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("-0 -15"), std::string::npos) << table.out;

    const CliResult all = Cli({"fill", "--all", "--kind", "kpir"});
    EXPECT_EQ(all.exitCode, 0) << all.out << all.err;
    EXPECT_NE(all.out.find("KPiR-2024-Nowa" + suffix_ +
                           ".xls  (Poza kolumnami zestawienia: 1 zapis ksi\xC4\x99gi, suma 5,00)"),
              std::string::npos)
        << all.out;
}

QJsonObject OverviewFirm(const QJsonArray& firms, const char* folder) {
    for (const auto& firm : firms) {
        if (firm.toObject()["folder"].toString() == folder) return firm.toObject();
    }
    ADD_FAILURE() << "no firm " << folder;
    return {};
}

// The firm's statements as `check --json` reports them.
QJsonArray CheckedStatements(const CliResult& result) {
    const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(result.out));
    EXPECT_TRUE(json.isObject()) << result.out;
    return json.object()["statements"].toArray();
}

TEST_F(FillTest, CheckComparesTheSavedStatementWithTheLedgerNow) {
    ASSERT_EQ(Fill({}).exitCode, 0);
    const fs::path statement = dir_ / TaxBookName();
    const std::string saved = ReadBytes(statement);
    const auto savedTime = fs::last_write_time(statement);

    const CliResult same = Cli({"check", "--firm", kFirm});
    EXPECT_EQ(same.exitCode, 0) << same.out << same.err;
    EXPECT_EQ(same.out, std::string(kFirm) + "  " + TaxBookName() +
                            "  same\nSummary: same 1, different 0, missing 0, error 0\n");

    // Entries made late for March: one sale, one cost.
    {
        std::ofstream ledger(dir_ / kFirm / "KSIEGA.DFX", std::ios::binary | std::ios::app);
        ledger << EncodeRecord(EntryOn("-07", "100324", 30))
               << EncodeRecord(EntryOn("-10", "200324", 12.5));
    }
    const CliResult different = Cli({"check", "--firm", kFirm, "--json"});
    EXPECT_EQ(different.exitCode, 1) << different.out << different.err;
    const QJsonArray statements = CheckedStatements(different);
    ASSERT_EQ(statements.size(), 1);
    const QJsonObject checked = statements[0].toObject();
    EXPECT_EQ(checked["status"].toString().toStdString(), "different");
    EXPECT_EQ(checked["statement"].toString().toStdString(), TaxBookName());
    const QJsonArray differences = checked["differences"].toArray();
    ASSERT_EQ(differences.size(), 2) << different.out;
    const struct {
        const char* cell;
        int column;
        double now;
        int record;
    } expected[] = {{"C12", 7, 30, 12}, {"F12", 10, -12.5, 13}};
    for (int i = 0; i < 2; ++i) {
        const QJsonObject difference = differences[i].toObject();
        EXPECT_EQ(difference["cell"].toString().toStdString(), expected[i].cell);
        EXPECT_EQ(difference["month"].toInt(), 3);
        EXPECT_EQ(difference["column"].toInt(), expected[i].column);
        EXPECT_EQ(difference["saved"].toDouble(), 0);
        EXPECT_EQ(difference["now"].toDouble(), expected[i].now);
        const QJsonArray records = difference["records"].toArray();
        ASSERT_EQ(records.size(), 1) << expected[i].cell;
        EXPECT_EQ(records[0].toObject()["index"].toInt(), expected[i].record);
        EXPECT_EQ(records[0].toObject()["date"].toString().toStdString(),
                  i == 0 ? "2024-03-10" : "2024-03-20");
    }
    const CliResult table = Cli({"check", "--firm", kFirm});
    EXPECT_EQ(table.exitCode, 1);
    EXPECT_NE(table.out.find("  C12  month 3  column 7  saved 0.00  now 30.00  difference 30.00\n"),
              std::string::npos)
        << table.out;
    // Under a Polish locale, the amounts to the cent with a decimal comma, the dates Polish.
    const CliResult polish = Cli({"check", "--firm", kFirm}, "LC_ALL=pl_PL.UTF-8 ");
    EXPECT_NE(polish.out.find("  F12  miesi\xC4\x85"
                              "c 3  kolumna 10  zapisane 0,00  teraz -12,50  "
                              "r\xC3\xB3\xC5\xBCnica -12,50\n"),
              std::string::npos)
        << polish.out;
    EXPECT_NE(polish.out.find("  20.03.2024  -10 "), std::string::npos) << polish.out;

    EXPECT_EQ(ReadBytes(statement), saved);
    EXPECT_EQ(fs::last_write_time(statement), savedTime);
}

// A NaN amount in a counted record ends the fill before anything is saved, and check says
// the same, both naming the ledger and the record.
TEST_F(FillTest, AmountThatIsNoNumberIsNeverSaved) {
    ASSERT_EQ(Fill({}).exitCode, 0);
    const fs::path statement = dir_ / TaxBookName();
    const std::string saved = ReadBytes(statement);
    {
        std::ofstream ledger(dir_ / kFirm / "KSIEGA.DFX", std::ios::binary | std::ios::app);
        ledger << EncodeRecord(
            EntryOn("-07", "100324", std::numeric_limits<long double>::quiet_NaN()));
    }
    const std::string says = "Ksi\xC4\x99ga " + std::string(kFirm) +
                             "/KSIEGA.DFX: zapis nr 12 (licz\xC4\x85"
                             "c od 0) ma kwot\xC4\x99, kt\xC3\xB3ra nie jest liczb\xC4\x85 (NaN)";
    const CliResult fill = Fill({});
    EXPECT_NE(fill.exitCode, 0);
    EXPECT_NE(fill.err.find(says), std::string::npos) << fill.err;
    EXPECT_EQ(fill.out, "");
    EXPECT_EQ(ReadBytes(statement), saved);

    const CliResult check = Cli({"check", "--firm", kFirm, "--json"});
    EXPECT_EQ(check.exitCode, 1) << check.out << check.err;
    const QJsonArray statements = CheckedStatements(check);
    ASSERT_EQ(statements.size(), 1);
    EXPECT_EQ(statements[0]["status"].toString().toStdString(), "error");
    EXPECT_NE(statements[0]["message"].toString().toStdString().find(says), std::string::npos)
        << check.out;
}

TEST_F(FillTest, CheckOfAStatementNotSavedSaysItIsMissing) {
    const CliResult missing = Cli({"check", "--firm", kFirm, "--kind", "pir", "--json"});
    EXPECT_EQ(missing.exitCode, 1) << missing.out << missing.err;
    const QJsonArray statements = CheckedStatements(missing);
    ASSERT_EQ(statements.size(), 1);
    EXPECT_EQ(statements[0].toObject()["status"].toString().toStdString(), "missing");
    EXPECT_EQ(statements[0].toObject()["statement"].toString().toStdString(), RevenueName());

    const CliResult all = Cli({"check", "--all", "--kind", "both", "--json"});
    EXPECT_EQ(all.exitCode, 1);
    const QJsonArray both = CheckedStatements(all);
    ASSERT_EQ(both.size(), 2) << all.out;
    EXPECT_EQ(both[0].toObject()["statement"].toString().toStdString(), TaxBookName());
    EXPECT_EQ(both[1].toObject()["status"].toString().toStdString(), "missing");

    const CliResult outside = Cli({"check", "--firm", kFirm, "--statement", "../KPiR-XRV.xls"});
    EXPECT_EQ(outside.exitCode, 1);
    EXPECT_NE(outside.out.find("is not a file name of the working directory"), std::string::npos)
        << outside.out;
}

// Two firms of a batch that propose one name: the first keeps it, the second saves under the
// name with its folder added, and neither statement holds the other's figures.
TEST_F(FillTest, AllFirmsNeverSaveTwoFirmsIntoOneStatement) {
    // A copy of the firm under another folder: its entity file gives the same names.
    const fs::path twin = dir_ / "Zlodzka2024";
    fs::create_directory(twin);
    fs::copy_file(dir_ / kFirm / "Podmiot1.TXT", twin / "Podmiot1.TXT");
    WriteLedger(twin / "KSIEGA.DFX", {EntryOn("-0 -20", "020124", 7)});

    const CliResult result = Cli({"fill", "--all", "--kind", "both"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string twinsOwn[] = {"KPiR-2024-" + fileNameForm_ + "-Zlodzka2024.xls",
                                    "PiR-2024-" + fileNameForm_ + "-Zlodzka2024.xls"};
    for (const std::string& name : twinsOwn) {
        EXPECT_NE(result.out.find("Zlodzka2024  " + name.substr(0, name.find('-')) + "  zapisano " +
                                  (dir_ / name).string()),
                  std::string::npos)
            << result.out;
    }
    EXPECT_NE(result.out.find("Zapisano 4, nie zapisano 0 (firm: 2)"), std::string::npos)
        << result.out;
    ExpectNumber(ReadBack(RevenueName()), "B5", 1200.25);
    ExpectNumber(ReadBack(twinsOwn[1]), "B5", 7);
}

// Two firms whose names begin alike get one proposed name: the statement stays its owner's,
// alone or in a batch where the other firm comes first; in the batch the other firm saves
// under the name with its folder added.
TEST_F(FillTest, StatementOfAnotherFirmIsNotFilledOver) {
    ASSERT_EQ(Fill({}).exitCode, 0);
    const fs::path statement = dir_ / TaxBookName();
    const std::string saved = ReadBytes(statement);
    const fs::path other = dir_ / "Alfa2024";
    fs::create_directory(other);
    std::ofstream(other / "Podmiot1.TXT", std::ios::binary)
        << "[Podmiot]\r\nNIP    =111-111-11-11\r\nPNa    =\x9C\xA2"
           "dzka "
        << suffix_ << " Nowak\r\n";
    WriteLedger(other / "KSIEGA.DFX", {EntryOn("-07", "150124", 7)});

    const CliResult alone = Fill({}, "Alfa2024");
    EXPECT_NE(alone.exitCode, 0);
    const std::string owner = TaxBookName() + "\" to zestawienie firmy " + name_ +
                              " (NIP 526-000-12-34); podaj inn\xC4\x85 nazw\xC4\x99";
    EXPECT_NE(alone.err.find(owner), std::string::npos) << alone.err;
    const std::string own = "KPiR-2024-" + fileNameForm_ + "-Alfa2024.xls";
    EXPECT_NE(alone.err.find("nic nie zapisano. Proponowana nazwa zestawienia: " + own),
              std::string::npos)
        << alone.err;
    EXPECT_EQ(ReadBytes(statement), saved);
    EXPECT_FALSE(fs::exists(dir_ / own));

    const CliResult batch = Cli({"fill", "--all"});
    EXPECT_EQ(batch.exitCode, 0) << batch.out << batch.err;
    EXPECT_NE(batch.out.find("Alfa2024  KPiR  zapisano " + (dir_ / own).string()),
              std::string::npos)
        << batch.out;
    EXPECT_NE(batch.out.find(std::string(kFirm) + "  KPiR  zapisano " + statement.string()),
              std::string::npos)
        << batch.out;
    // Without --kind each firm's own books: Alfa keeps no revenue register, Lodzka both.
    EXPECT_NE(batch.out.find("Alfa2024  PiR  pominięto: księga nie ma w roku 2024 żadnej kwoty "
                             "tego zestawienia; --kind pir wypełni je mimo to\n"),
              std::string::npos)
        << batch.out;
    const std::string revenue = (dir_ / RevenueName()).string();
    EXPECT_NE(batch.out.find(std::string(kFirm) + "  PiR  zapisano " + revenue), std::string::npos)
        << batch.out;
    EXPECT_NE(batch.out.find(", pominięto 1 (firm: 2)"), std::string::npos) << batch.out;
    EXPECT_EQ(ReadBack(TaxBookName()).At("B3").text, "NIP: 526-000-12-34");
    EXPECT_EQ(ReadBack(own).At("B3").text, "NIP: 111-111-11-11");

    // The overview and the check then look at each firm's own statement.
    const CliResult overview = Cli({"overview", "--kind", "kpir", "--json"});
    ASSERT_EQ(overview.exitCode, 0) << overview.err;
    const QJsonArray firms = QJsonDocument::fromJson(QByteArray::fromStdString(overview.out))
                                 .object()["firms"]
                                 .toArray();
    const CliResult check = Cli({"check", "--all", "--kind", "kpir", "--json"});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    std::map<std::string, std::string> checked;  // firm: statement
    for (const auto& each : CheckedStatements(check)) {
        const QJsonObject statement = each.toObject();
        EXPECT_EQ(statement["status"].toString().toStdString(), "same") << check.out;
        checked[statement["firm"].toString().toStdString()] =
            statement["statement"].toString().toStdString();
    }
    for (const auto& [folder, name] :
         {std::pair<const char*, std::string>{"Alfa2024", own}, {kFirm, TaxBookName()}}) {
        SCOPED_TRACE(folder);
        const QJsonObject standing =
            OverviewFirm(firms, folder)["statements"].toArray()[0].toObject();
        EXPECT_EQ(standing["name"].toString().toStdString(), name) << overview.out;
        EXPECT_EQ(standing["status"].toString().toStdString(), "same") << overview.out;
        EXPECT_EQ(checked[folder], name) << check.out;
    }
}

TEST_F(FillTest, AFolderNameCannotDriveTheTerminal) {
    // Escapes that would move the cursor home and clear the screen; one firm is filled,
    // the other fails with a message that names it.
    const std::string firm = "EV\x1B[H\x1B[JIL24";
    const std::string shown = "EV\\x1B[H\\x1B[JIL24";
    fs::create_directory(dir_ / firm);
    std::ofstream(dir_ / firm / "Podmiot1.TXT", std::ios::binary)
        << "PNa=Ewil" << suffix_ << "\r\n";
    WriteLedger(dir_ / firm / "K.DFX", {EntryOn("-0 -20", "020124", 5)});
    fs::create_directory(dir_ / (firm + "x"));
    WriteLedger(dir_ / (firm + "x") / "K.DFX", {EntryOn("-0 -20", "020124", 5)});

    const CliResult filled = Cli({"fill", "--all", "--kind", "pir"});
    const CliResult one = Cli({"fill", "--firm", firm + "x"});
    const CliResult checked = Cli({"check", "--all", "--kind", "pir"});
    for (const CliResult* result : {&filled, &one, &checked}) {
        EXPECT_EQ((result->out + result->err).find('\x1B'), std::string::npos)
            << result->out << result->err;
    }
    EXPECT_NE(filled.out.find(shown + "  PiR  zapisano "), std::string::npos) << filled.out;
    const std::string noEntity = "the firm has no file Podmiot1.TXT: type the statement's name, "
                                 "e.g. KPiR-2024-" + shown + "x.xls";
    EXPECT_NE(filled.out.find(shown +
                              "x  PiR  B\xC5\x81\xC4\x84"
                              "D: " +
                              noEntity),
              std::string::npos)
        << filled.out;
    EXPECT_NE(one.err.find(noEntity), std::string::npos) << one.err;
    EXPECT_NE(checked.out.find(shown + "  PiR-2024-Ewil" + suffix_ + ".xls  same\n"),
              std::string::npos)
        << checked.out;
    // JSON escapes by its own rules and stays a document a script can read.
    const QJsonArray statements =
        CheckedStatements(Cli({"check", "--all", "--kind", "pir", "--json"}));
    ASSERT_EQ(statements.size(), 3);
    EXPECT_EQ(statements[0].toObject()["firm"].toString().toStdString(), firm);
}

// The PDF stands beside its statement, carries which statement of which firm it shows, and
// is replaced by a later fill of that statement only: never one that someone else put there,
// never through a link, never without the statement saved first.
TEST_F(FillTest, PdfIsWrittenBesideItsStatementAndReplacedByItOnly) {
    const std::string pdfName = fs::path(TaxBookName()).stem().string() + ".pdf";
    const fs::path pdf = dir_ / pdfName;
    const CliResult first = Fill({"--pdf"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, (fs::canonical(dir_) / TaxBookName()).string() + "\n" +
                             (fs::canonical(dir_) / pdfName).string() + "\n");
    ASSERT_TRUE(ReadBytes(pdf).starts_with("%PDF")) << ReadBytes(pdf).substr(0, 16);
    EXPECT_EQ(statements::PdfFileSubject(pdf), TaxBookName() + ", NIP 526-000-12-34");
    // The statement keeps no trace of the PDF's subject, and no temporary is left.
    EXPECT_EQ(ReadBack(TaxBookName()).At("B3").text, "NIP: 526-000-12-34");
    for (const auto& entry : fs::directory_iterator(dir_)) {
        EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
    }

    struct stat before {};
    ASSERT_EQ(stat(pdf.c_str(), &before), 0);
    const CliResult again = Cli({"fill", "--all", "--kind", "kpir", "--pdf"});
    ASSERT_EQ(again.exitCode, 0) << again.out;
    EXPECT_NE(again.out.find(", " + pdf.string()), std::string::npos) << again.out;
    struct stat after {};
    ASSERT_EQ(stat(pdf.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "the PDF was not written anew";
    EXPECT_TRUE(ReadBytes(pdf).starts_with("%PDF"));

    // Someone else's PDF under the name, or a link there: the statement is saved, the PDF not.
    fs::create_directory(dir_ / "keep");
    std::ofstream(dir_ / "keep" / "client.pdf") << "%PDF-1.4 the client's own";
    const struct {
        std::string what;
        std::function<void()> put;
        std::string says;
    } cases[] = {
        {"another PDF", [&] { fs::copy_file(dir_ / "keep" / "client.pdf", pdf); },
         "\" nie powsta\xC5\x82 z zestawienia " + TaxBookName()},
        {"a link", [&] { fs::create_symlink(dir_ / "keep" / "client.pdf", pdf); },
         "\" jest dowi\xC4\x85zaniem (skr\xC3\xB3tem) do innego pliku; PDF nie zapisany"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(pdf);
        c.put();
        const std::string statementBefore = ReadBytes(dir_ / TaxBookName());
        const CliResult refused = Fill({"--pdf", "--month", "3"});
        EXPECT_NE(refused.exitCode, 0);
        EXPECT_NE(refused.err.find(pdfName + c.says), std::string::npos) << refused.err;
        EXPECT_EQ(refused.out, (fs::canonical(dir_) / TaxBookName()).string() + "\n");
        EXPECT_NE(ReadBytes(dir_ / TaxBookName()), statementBefore) << "the statement was saved";
        EXPECT_EQ(ReadBytes(pdf), "%PDF-1.4 the client's own");
    }
    EXPECT_EQ(ReadBytes(dir_ / "keep" / "client.pdf"), "%PDF-1.4 the client's own");

    // A statement that is not saved gets no PDF.
    fs::remove(pdf);
    const std::string revenuePdf = fs::path(RevenueName()).stem().string() + ".pdf";
    fs::create_directory(dir_ / RevenueName());
    EXPECT_NE(Fill({"--kind", "pir", "--pdf"}).exitCode, 0);
    EXPECT_FALSE(fs::exists(dir_ / revenuePdf));
}

// Our templates show amounts as a Polish bookkeeper reads them, in the saved workbook (the
// text the office formats from the stored number format) and in the PDF made from it.
TEST_F(FillTest, AmountsReadThePolishWayInTheStatementAndItsPdf) {
    const CliResult result = Fill({"--pdf"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string nbsp = "\xC2\xA0";
    const SheetContent sheet = ReadBack(TaxBookName());
    const struct {
        const char* address;
        std::string text;
    } cells[] = {
        {"C8", "1" + nbsp + "000,50"},
        {"E31", "1" + nbsp + "700,50"},
        {"G14", "-30,00"},
        {"J48", "-300,00"},
        {"J65", "123,25"},
        {"D8", ""},
    };
    for (const auto& cell : cells)
        EXPECT_EQ(sheet.At(cell.address).text, cell.text) << cell.address;

    std::string shown = PdfText(fs::path(TaxBookName()).stem().string() + ".pdf");
    for (auto at = shown.find(nbsp); at != std::string::npos; at = shown.find(nbsp, at)) {
        shown.replace(at, nbsp.size(), " ");
    }
    for (const char* amount : {"1 000,50", "1 700,50", "-300,00", "123,25"}) {
        EXPECT_NE(shown.find(amount), std::string::npos) << amount << " in\n" << shown;
    }
    EXPECT_EQ(shown.find("1,000.50"), std::string::npos) << shown;
}

// The days a test that began at `before` may have seen, as our documents write them: today,
// and tomorrow too when it ran over midnight.
std::vector<std::string> DaysSince(std::time_t before) {
    const std::string first = statements::DocumentDate(LocalTime(before));
    const std::string last = statements::DocumentDate(LocalTime(std::time(nullptr)));
    return first == last ? std::vector{first} : std::vector{first, last};
}

bool HoldsOneOf(const std::string& text, const std::vector<std::string>& parts) {
    for (const std::string& part : parts) {
        if (text.find(part) != std::string::npos) return true;
    }
    return false;
}

// Every page of a statement's PDF names the firm and carries the day it was printed and
// "strona N z M"; the saved statement keeps its template's own header and footer.
TEST_F(FillTest, PdfPagesCarryTheFirmTheDayAndThePage) {
    const std::time_t before = std::time(nullptr);
    ASSERT_EQ(Fill({"--pdf"}).exitCode, 0);
    ASSERT_EQ(Fill({"--kind", "pir", "--pdf"}).exitCode, 0);
    std::vector<std::string> printed;
    for (const std::string& day : DaysSince(before)) printed.push_back("wydrukowano " + day);
    for (const std::string& statement : {TaxBookName(), RevenueName()}) {
        SCOPED_TRACE(statement);
        const std::string text = PdfText(fs::path(statement).stem().string() + ".pdf");
        std::vector<std::string> pages;
        for (std::size_t start = 0, end; (end = text.find('\f', start)) != std::string::npos;
             start = end + 1) {
            pages.push_back(text.substr(start, end - start));
        }
        ASSERT_FALSE(pages.empty()) << text;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const std::string& page = pages[i];
            const std::string number =
                "strona " + std::to_string(i + 1) + " z " + std::to_string(pages.size());
            EXPECT_NE(page.find(number), std::string::npos) << page;
            EXPECT_NE(page.find(name_), std::string::npos) << page;
            EXPECT_NE(page.find("NIP 526-000-12-34"), std::string::npos) << page;
            EXPECT_TRUE(HoldsOneOf(page, printed)) << page;
        }
        const SheetPrint saved = ReadFlatOdsPrint(Convert(dir_ / statement, "fods", dir_ / "rb"));
        EXPECT_EQ(saved.footer, "") << saved.footer;
        EXPECT_EQ(saved.header, "") << saved.header;
    }
    // The register's table prints one page wide at a size that reads on A4: its 9-point
    // figures at 8 points at least.
    const SheetPrint revenue = ReadFlatOdsPrint(Convert(dir_ / RevenueName(), "fods", dir_ / "rb"));
    EXPECT_EQ(revenue.pagesWide, 1);
    ASSERT_EQ(revenue.lastPrintedColumn, 15);  // A to O, without the firm's column P
    double tableWidth = 0;
    for (int column = 1; column <= revenue.lastPrintedColumn; ++column) {
        tableWidth += revenue.columnPoints.at(column - 1);
    }
    EXPECT_GE(9 * std::min(1.0, revenue.pagePoints / tableWidth), 8.0)
        << tableWidth << " pt of table on " << revenue.pagePoints << " pt of page";
}

// The overview's workbook prints as a bookkeeper reads it: a named sheet across the page and
// one page wide, the heading row on every page, every column wide enough for its texts, the
// day and the page at the foot, and each statement coloured by what it needs.
TEST_F(FillTest, OverviewWorkbookPrintsReadably) {
    ASSERT_EQ(Fill({"--kind", "kpir"}).exitCode, 0);
    const std::time_t before = std::time(nullptr);
    const std::string workbook = "Przeglad-" + suffix_ + ".ods";
    const CliResult result = Cli({"overview", "--kind", "both", "--workbook", workbook});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const fs::path flat = Convert(dir_ / workbook, "fods", dir_ / "read-back");
    const SheetPrint print = ReadFlatOdsPrint(flat);
    EXPECT_EQ(print.name,
              "Przegl\xC4\x85"
              "d");
    EXPECT_EQ(print.orientation, "landscape");
    EXPECT_EQ(print.pagesWide, 1);
    EXPECT_EQ(print.titleRows, 1);
    EXPECT_EQ(print.header, "");
    std::vector<std::string> footers;
    for (const std::string& day : DaysSince(before)) {
        footers.push_back(
            "Przegl\xC4\x85"
            "d firm, stan na " +
            day + " | strona {page} z {pages}");
    }
    EXPECT_TRUE(HoldsOneOf(print.footer, footers) && print.footer.size() == footers[0].size())
        << print.footer;
    // Printed by the office, every text stands whole: at the office's default width the name,
    // the NIP and the statements' standing were cut by the cells beside them.
    const SheetContent sheet = ReadFlatOds(flat);
    {
        const auto app = office::MakeLibreOfficeSource()->ObtainRunning();
        const auto opened = app->GetWorkbooks()->OpenReadOnly(dir_ / workbook);
        opened->ExportPdf(dir_ / "overview.pdf", "", office::PageMarks{});
        // The export's marks were for the export alone: the sheet prints with its own again.
        opened->SaveAs(dir_ / "after-pdf.fods");
        opened->Close();
    }
    EXPECT_EQ(ReadFlatOdsPrint(dir_ / "after-pdf.fods").footer, print.footer);
    const std::string printed = PdfText("overview.pdf");
    for (const char* address : {"B2", "C2", "U2", "V2"}) {
        ASSERT_FALSE(sheet.At(address).text.empty()) << address;
        EXPECT_NE(printed.find(sheet.At(address).text), std::string::npos)
            << sheet.At(address).text << " in\n"
            << printed;
    }
    EXPECT_EQ(print.background.at({2, 21}), "#c6efce") << sheet.At("U2").text;  // the same
    EXPECT_EQ(print.background.at({2, 22}), "#ffc7ce") << sheet.At("V2").text;  // none yet
    EXPECT_EQ(print.background.count({2, 23}), 0u);
}

// A template of the user's own keeps its own number formats: here ours with the amounts
// formatted the English way.
TEST_F(FillTest, AUsersOwnTemplateKeepsItsOwnFormats) {
    const fs::path flat = Convert(dir_ / "KPiR-XRV.xls", "fods", dir_ / "own");
    std::string content = ReadBytes(flat);
    const std::string polish = "number:language=\"pl\" number:country=\"PL\"";
    ASSERT_NE(content.find(polish), std::string::npos);
    for (auto at = content.find(polish); at != std::string::npos; at = content.find(polish, at)) {
        content.replace(at, polish.size(), "number:language=\"en\" number:country=\"US\"");
    }
    std::ofstream(flat, std::ios::binary | std::ios::trunc) << content;
    fs::copy_file(Convert(flat, "xls", dir_ / "own" / "xls"), dir_ / "KPiR-XRV.xls",
                  fs::copy_options::overwrite_existing);
    templateBytes_[0] = ReadBytes(dir_ / "KPiR-XRV.xls");

    ASSERT_EQ(Fill({}).exitCode, 0);
    const SheetContent sheet = ReadBack(TaxBookName());
    EXPECT_EQ(sheet.At("C8").text, "1,000.50");
    EXPECT_EQ(sheet.At("J48").text, "-300.00");
}

// The watch: started in the working directory, its output read as it comes, ended by Ctrl-C.
class Watching {
  public:
    explicit Watching(const fs::path& dir) : out_(dir / "watch.out") {
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(dir.c_str()) != 0) _exit(127);
            const int fd = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            execl(kCli.c_str(), "txrv-cli", "watch", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Watching() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    std::string Output() const { return ReadBytes(out_); }

    // Waits at most the time for the output to hold the text `count` times.
    bool WaitFor(const std::string& text, int count, std::chrono::seconds most) const {
        const auto until = std::chrono::steady_clock::now() + most;
        while (std::chrono::steady_clock::now() < until) {
            if (Count(text) >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    int Count(const std::string& text) const {
        const std::string out = Output();
        int found = 0;
        for (auto at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) {
            ++found;
        }
        return found;
    }

    // Sends Ctrl-C and waits at most the time for the end; the exit code, -1 when none.
    int Interrupt(std::chrono::seconds most) {
        kill(pid_, SIGINT);
        const auto until = std::chrono::steady_clock::now() + most;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return -1;
    }

  private:
    fs::path out_;
    pid_t pid_ = -1;
    bool ended_ = false;
};

// A ledger written in two bursts is read once it went quiet, and its firm filled once; a
// ledger removed while watched is one more change; Ctrl-C ends the watch cleanly.
TEST_F(FillTest, WatchFillsOnceAfterALedgerWrittenInBurstsWentQuiet) {
    Watching watch(dir_);
    ASSERT_TRUE(watch.WaitFor("Obserwuj\xC4\x99", 1, std::chrono::seconds(30))) << watch.Output();

    const fs::path ledger = dir_ / kFirm / "KSIEGA.DFX";
    const fs::path written = dir_ / "next.DFX";
    WriteLedger(written, {EntryOn("-07", "150124", 1000.5), EntryOn("-07", "200124", 1)});
    const std::string bytes = ReadBytes(written);
    fs::remove(written);
    {
        std::ofstream out(ledger, std::ios::binary | std::ios::trunc);
        out << bytes.substr(0, bytes.size() / 2) << std::flush;
        std::this_thread::sleep_for(std::chrono::seconds(1));
        out << bytes.substr(bytes.size() / 2);
    }
    ASSERT_TRUE(watch.WaitFor("KPiR  zapisano", 1, std::chrono::seconds(90))) << watch.Output();
    const SheetContent sheet = ReadBack(TaxBookName());
    ExpectNumber(sheet, "C8", 1001.5);

    fs::remove(dir_ / kFirm / "STARY.DFX");
    ASSERT_TRUE(watch.WaitFor("KPiR  zapisano", 2, std::chrono::seconds(90))) << watch.Output();
    EXPECT_EQ(watch.Interrupt(std::chrono::seconds(60)), 0) << watch.Output();
    EXPECT_EQ(watch.Count("KPiR  zapisano"), 2) << watch.Output();
    EXPECT_NE(watch.Output().find("Koniec obserwacji"), std::string::npos) << watch.Output();
}

// Without --kind the watch fills the books a firm keeps: a lump-sum firm's register, and no
// tax book of zeros.
TEST_F(FillTest, WatchFillsTheRegisterOfALumpSumFirm) {
    Watching watch(dir_);
    ASSERT_TRUE(watch.WaitFor("Obserwuj\xC4\x99", 1, std::chrono::seconds(30))) << watch.Output();
    WriteLedger(dir_ / kFirm / "KSIEGA.DFX",
                {EntryOn("-0 -20", "020124", 1200.25), EntryOn("-0 -20", "100124", 100)});
    ASSERT_TRUE(watch.WaitFor("PiR  zapisano", 1, std::chrono::seconds(90))) << watch.Output();
    EXPECT_EQ(watch.Interrupt(std::chrono::seconds(60)), 0) << watch.Output();
    ExpectNumber(ReadBack(RevenueName()), "B5", 1300.25);
    EXPECT_FALSE(fs::exists(dir_ / TaxBookName())) << watch.Output();
    EXPECT_EQ(watch.Count("KPiR  zapisano"), 0) << watch.Output();
}

// A firm folder made while the watch runs is filled like the others, its ledger's later
// changes too; a watched folder removed leaves the watch running.
TEST_F(FillTest, WatchTakesUpAFirmFolderMadeLaterAndOutlivesOneRemoved) {
    fs::create_directory(dir_ / "Gone2024");
    fs::copy_file(dir_ / kFirm / "KSIEGA.DFX", dir_ / "Gone2024" / "KSIEGA.DFX");
    Watching watch(dir_);
    ASSERT_TRUE(watch.WaitFor("Obserwuj\xC4\x99", 1, std::chrono::seconds(30))) << watch.Output();
    fs::remove_all(dir_ / "Gone2024");
    ASSERT_TRUE(watch.WaitFor("Folderu Gone2024", 1, std::chrono::seconds(30))) << watch.Output();

    const fs::path made = dir_ / "Nowa2024";
    fs::create_directory(made);
    std::ofstream(made / "Podmiot1.TXT", std::ios::binary)
        << "[Podmiot]\r\nNIP    =123-456-32-18\r\nPNa    =Nowa " + suffix_ + "\r\n";
    WriteLedger(made / "KSIEGA.DFX", {EntryOn("-07", "150124", 10)});
    const std::string statement = "KPiR-2024-Nowa-" + suffix_ + ".xls";
    ASSERT_TRUE(watch.WaitFor("KPiR  zapisano", 1, std::chrono::seconds(90))) << watch.Output();
    ExpectNumber(ReadBack(statement), "C8", 10);

    WriteLedger(made / "KSIEGA.DFX", {EntryOn("-07", "150124", 10), EntryOn("-07", "200124", 5)});
    ASSERT_TRUE(watch.WaitFor("KPiR  zapisano", 2, std::chrono::seconds(90))) << watch.Output();
    ExpectNumber(ReadBack(statement), "C8", 15);
    EXPECT_EQ(watch.Interrupt(std::chrono::seconds(60)), 0) << watch.Output();
    EXPECT_EQ(watch.Count("KPiR  zapisano"), 2) << watch.Output();
}

}  // namespace
}  // namespace txrv::testing

namespace txrv::testing {
namespace {

// The firm of the overview's JSON whose folder is the one given.
TEST_F(FillTest, OverviewShowsEachFirmsFiguresAndWhereItsStatementsStand) {
    const fs::path lodzka = dir_ / kFirm;
    const std::string entity = ReadBytes(lodzka / "Podmiot1.TXT");
    // A firm of another NIP whose name proposes Lodzka's statement names.
    const auto firmLike = [&](const char* folder, const std::string& entityText) {
        fs::create_directory(dir_ / folder);
        std::ofstream(dir_ / folder / "Podmiot1.TXT", std::ios::binary) << entityText;
        fs::copy_file(lodzka / "KSIEGA.DFX", dir_ / folder / "KSIEGA.DFX");
    };
    std::string another = entity;
    another.replace(another.find("526-000-12-34"), 13, "111-111-11-11");
    firmLike("Another2024", another);
    firmLike("Changed2024",
             "[Podmiot]\r\nNIP    =123-456-32-18\r\nPNa    =Zmiana " + suffix_ + "\r\n");
    firmLike("Missing2024", "[Podmiot]\r\nNIP    =\r\nPNa    =Brak " + suffix_ + "\r\n");
    ASSERT_EQ(Fill({"--kind", "kpir"}).exitCode, 0);
    ASSERT_EQ(Fill({"--kind", "pir"}).exitCode, 0);
    ASSERT_EQ(Fill({}, "Changed2024").exitCode, 0);
    // The ledger changes after the fill: one more January revenue.
    const fs::path changed = dir_ / "Changed2024" / "KSIEGA.DFX";
    const auto filled = fs::last_write_time(dir_ / ("KPiR-2024-Zmiana-" + suffix_ + ".xls"));
    std::ofstream(changed, std::ios::binary | std::ios::app)
        << EncodeRecord(EntryOn("-07", "200124", 10));
    fs::last_write_time(changed, filled + std::chrono::hours(1));

    const std::string workbook =
        "Przegl\xC4\x85"
        "d " +
        suffix_ + ".ods";  // UTF-8
    const CliResult result = Cli({"overview", "--kind", "both", "--json", "--workbook", workbook});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(result.out));
    ASSERT_TRUE(json.isObject()) << result.out;
    const QJsonArray firms = json.object()["firms"].toArray();
    ASSERT_EQ(firms.size(), 4);
    EXPECT_EQ(firms[0].toObject()["folder"].toString(), "Another2024");  // the firm list's order

    struct Expected {
        const char* folder;
        const char* taxBook;
        const char* revenue;
        double revenueYear;  // columns 7 + 8
    } expected[] = {
        {"Another2024", "another-firm", "another-firm", 1700.5},
        {"Changed2024", "different", "missing", 1710.5},
        {kFirm, "same", "same", 1700.5},
        {"Missing2024", "missing", "missing", 1700.5},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.folder);
        const QJsonObject firm = OverviewFirm(firms, e.folder);
        const QJsonArray statements = firm["statements"].toArray();
        ASSERT_EQ(statements.size(), 2);
        EXPECT_EQ(statements[0].toObject()["status"].toString(), e.taxBook);
        EXPECT_EQ(statements[1].toObject()["status"].toString(), e.revenue);
        EXPECT_EQ(firm["tax_book"].toObject()["revenue"].toDouble(), e.revenueYear);
        EXPECT_TRUE(firm["error"].isNull()) << firm["error"].toString().toStdString();
    }

    const QJsonObject same = OverviewFirm(firms, kFirm);
    EXPECT_EQ(same["name"].toString().toStdString(), name_);
    EXPECT_EQ(same["nip"].toString(), "526-000-12-34");
    EXPECT_FALSE(same["nip_valid"].toBool());
    EXPECT_EQ(same["year"].toInt(), 2024);
    EXPECT_EQ(same["ledger"].toObject()["file"].toString(), "KSIEGA.DFX");
    EXPECT_EQ(same["ledger"].toObject()["size"].toInteger(),
              static_cast<qint64>(fs::file_size(lodzka / "KSIEGA.DFX")));
    // Costs 250 - 30; income 1700.5 - (500 + 220 - 300), the stock-takings counted.
    const QJsonObject book = same["tax_book"].toObject();
    EXPECT_EQ(book["costs"].toDouble(), 220);
    EXPECT_EQ(book["stock_at_start"].toDouble(), 500);
    EXPECT_EQ(book["stock_at_end"].toDouble(), -300);
    EXPECT_EQ(book["income"].toDouble(), 1280.5);
    const QJsonObject register_ = same["revenue_register"].toObject();
    EXPECT_EQ(register_["rates"].toObject()["20"].toDouble(), 1200.25);
    EXPECT_EQ(register_["rates"].toObject()["5.5"].toDouble(), -10);
    EXPECT_EQ(register_["all"].toDouble(), 2489.25);
    EXPECT_EQ(same["statements"].toArray()[0].toObject()["filled_up_to"].toInt(), 12);

    const QJsonObject older =
        OverviewFirm(firms, "Changed2024")["statements"].toArray()[0].toObject();
    EXPECT_EQ(older["different_cells"].toInt(), 1);
    EXPECT_TRUE(older["older_than_ledger"].toBool());
    const QJsonObject taken =
        OverviewFirm(firms, "Another2024")["statements"].toArray()[0].toObject();
    EXPECT_NE(taken["message"].toString().indexOf("526-000-12-34"), -1);

    const QJsonObject summary = json.object()["summary"].toObject();
    EXPECT_EQ(summary["firms"].toInt(), 4);
    EXPECT_EQ(summary["up_to_date"].toInt(), 2);
    EXPECT_EQ(summary["to_fill"].toInt(), 4);
    EXPECT_EQ(summary["to_look_at"].toInt(), 2);

    // The workbook: a heading row, then a row per firm in the same order, figures as numbers.
    const SheetContent sheet = ReadBack(workbook);
    EXPECT_EQ(sheet.At("A2").text, "Another2024");
    EXPECT_EQ(sheet.At("A4").text, kFirm);
    ExpectNumber(sheet, "E4", 2024);
    ExpectNumber(sheet, "H4", 1700.5);
    ExpectNumber(sheet, "L4", 1280.5);
    ExpectNumber(sheet, "T4", 2489.25);
    // Shown as Polish sums, whatever the office's language: a space between thousands (the
    // unbreakable one), a decimal comma.
    EXPECT_EQ(sheet.At("H4").text, "1\u00A0700,50");
    EXPECT_EQ(sheet.At("K4").text, "-300,00");
    EXPECT_EQ(sheet.At("T4").text, "2\u00A0489,25");
    EXPECT_NE(sheet.At("U3").text.find("different (1 cell, older than the ledger)"),
              std::string::npos)
        << sheet.At("U3").text;
    // Its name is held to the statements' rules: never a template's.
    const CliResult refused = Cli({"overview", "--workbook", "KPiR-XRV.xls"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("nic nie zapisano"), std::string::npos) << refused.err;

    // The table: a line per firm and the summary, a client's name unable to drive the terminal.
    const CliResult table = Cli({"overview", "--kind", "kpir"});
    ASSERT_EQ(table.exitCode, 0) << table.err;
    EXPECT_NE(table.out.find("Summary: firms 4 (not read 0), statements up to date 1, to fill 2, "
                             "to look at 1\n"),
              std::string::npos)
        << table.out;
    EXPECT_NE(table.out.find("  different"), std::string::npos) << table.out;
    // --long says how it differs, under the firm's row.
    const CliResult details = Cli({"overview", "--kind", "kpir", "--long"});
    ASSERT_EQ(details.exitCode, 0) << details.err;
    EXPECT_NE(details.out.find("different (1 cell, older than the ledger)"), std::string::npos)
        << details.out;
}

}  // namespace
// A statement with a second name (last month's backup made as a hard link) is filled again;
// the backup keeps last month's bytes.
TEST_F(FillTest, StatementWithAHardLinkIsFilledAndTheLinkKeepsItsBytes) {
    ASSERT_EQ(Fill({"--month", "5"}).exitCode, 0);
    fs::create_hard_link(dir_ / TaxBookName(), dir_ / "Kopia-maj.xls");
    const std::string backup = ReadBytes(dir_ / "Kopia-maj.xls");

    const CliResult result = Fill({"--month", "6"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadBytes(dir_ / "Kopia-maj.xls"), backup);
    EXPECT_EQ(fs::hard_link_count(dir_ / TaxBookName()), 1u);
    ExpectNumber(ReadBack(TaxBookName()), "C18", 500);  // June, counted now
    ExpectEmpty(ReadBack("Kopia-maj.xls"), "C18");
}

// The overview workbook is written as a new file or over an earlier overview, and over
// nothing else: the refusal says what is there, and that file keeps its bytes.
TEST_F(FillTest, OverviewWorkbookReplacesOnlyAnEarlierOverview) {
    ASSERT_EQ(Fill({}).exitCode, 0);
    fs::copy_file(dir_ / "KPiR-XRV.xls", dir_ / "Obcy.xls");
    std::ofstream(dir_ / "client.pdf") << "%PDF-1.4 a client's PDF";
    std::ofstream(dir_ / "notes.txt") << "notes";
    fs::copy_file(dir_ / kFirm / "Podmiot1.TXT", dir_ / "Podmiot1.TXT");
    const std::string lock = ".~lock." + TaxBookName() + "#";
    std::ofstream(dir_ / lock) << ",jan,host,18.12.2026 08:00,file:///home/jan;";
    const std::string overview =
        "Przegl\xC4\x85"
        "d-" +
        suffix_ + ".ods";
    const struct {
        std::string name, says;  // says empty: saved
    } cases[] = {
        {overview, ""},
        {overview, ""},  // over the earlier one
        {TaxBookName(), "to zestawienie firmy"},
        {"Obcy.xls",
         "nie powsta\xC5\x82 jako przegl\xC4\x85"
         "d firm"},
        {"client.pdf", "to plik PDF"},
        {"notes.txt",
         "nie powsta\xC5\x82 jako przegl\xC4\x85"
         "d firm"},
        {"Podmiot1.TXT",
         "nie powsta\xC5\x82 jako przegl\xC4\x85"
         "d firm"},
        {lock, "plik blokady dokumentu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = ReadBytes(dir_ / c.name);
        const CliResult result = Cli({"overview", "--kind", "kpir", "--workbook", c.name});
        if (c.says.empty()) {
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_EQ(ReadBack(c.name).At("A2").text, kFirm);
            continue;
        }
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("nic nie zapisano"), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
        EXPECT_EQ(ReadBytes(dir_ / c.name), before);
    }
}

}  // namespace txrv::testing
