/*
 * Runs the built txrv-cli as a child process and checks its output and exit status against fixed
 * texts. The fixture lays out two firm folders, one with filled ledgers and an entity file, the
 * other with a single empty ledger; tests add or overwrite files before they call Cli. File names
 * are relative, so the current directory is state that the fixture, the tests and the child
 * process share.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/work_dir.h"

namespace {

// Stdout and stderr stand mixed in one text. The status is what pclose returns, a wait status and
// not the exit code (on Linux an exit with 1 gives 256), so the tests only compare it with 0.
struct Result {
    std::string out;
    int status = 0;
};

// Runs txrv-cli in the current directory with the arguments (fixed texts of the test).
Result Cli(const std::string& arguments) {
    // The text goes through a shell, so a caller must quote names that hold backslashes or the
    // like. Joining stderr to stdout lets refusals be compared like normal output.
    const std::string command = TXRV_BINARY_DIR "/cli/txrv-cli " + arguments + " 2>&1";
    Result result;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer;
    // fread gives 0 at the end of the output, which ends the loop. Reading to the end before
    // pclose keeps the child from blocking on a full pipe.
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        result.out.append(buffer.data(), n);
    result.status = pclose(pipe);
    return result;
}

class FirmsCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        WorkDir::File("KPiR-XRV.xls");
        WorkDir::File("PiR-wPM.xls");  // a template, never one of a firm's statements
        // The literal is cut after \x82 because a hex escape takes in as many hex digits as
        // follow, and the next letters, a and d, are hex digits. Several literals further down are
        // cut for the same reason.
        WorkDir::File(
            "PiR-2020-Zak\xC5\x82"
            "ad-\xC5\x9Alusarski.xls");
        // The larger ledger is the one the tests expect to be preselected. Its name holds 2010,
        // yet the expected year is 2020, in line with the ending of the folder's name.
        WorkDir::File("WELDAN20/INNY2010.DFX", std::string(2500, '\0'));
        WorkDir::File("WELDAN20/MALY.DFX", std::string(250, '\0'));
        // Mazovia: ł = 92, Ś = 98; the quotation marks must come out escaped.
        WorkDir::File("WELDAN20/Podmiot1.TXT",
                      "NIP    =526-10-20-300\r\nPNa=Zak\x92"
                      "ad \x98lusarski \"W\"\r\n");
        WorkDir::File("Alfa21/A.DFX");
    }
    WorkDir dir_;
};

// Compares the whole output, so the order of firms, ledgers and keys and the final line break are
// pinned, and a new JSON field needs a change here. Alfa21 covers the nulls: no ledger to select
// and no verdict on the NIP.
TEST_F(FirmsCommand, JsonHasTheWindowsFirmsInItsShape) {
    const Result result = Cli("firms --json");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(
        result.out,
        "{\"firms\":["
        "{\"firm\":\"Alfa21\",\"folder\":\"Alfa21\",\"ledgers\":[{\"name\":\"A.DFX\",\"size\":0}],"
        "\"selected_ledger\":null,\"year\":2021,\"entity_name\":\"Orvik-Soft Brenvica\","
        "\"entity_nip\":\"123-456-32-18\",\"nip_valid\":null,\"kpir_name\":null,\"pir_name\":null,"
        "\"statements\":[]},"
        "{\"firm\":\"WELDAN20\",\"folder\":\"WELDAN20\",\"ledgers\":[{\"name\":\"INNY2010.DFX\","
        "\"size\":2500},"
        "{\"name\":\"MALY.DFX\",\"size\":250}],\"selected_ledger\":\"INNY2010.DFX\","
        "\"year\":2020,\"entity_name\":\"Zak\xC5\x82"
        "ad \xC5\x9Alusarski \\\"W\\\"\","
        "\"entity_nip\":\"526-10-20-300\",\"nip_valid\":true,"
        "\"kpir_name\":\"KPiR-2020-Zak\xC5\x82"
        "ad-\xC5\x9Alusarski.xls\","
        "\"pir_name\":\"PiR-2020-Zak\xC5\x82"
        "ad-\xC5\x9Alusarski.xls\","
        "\"statements\":[\"KPiR-2020-Zak\xC5\x82"
        "ad-\xC5\x9Alusarski.xls\","
        "\"PiR-2020-Zak\xC5\x82"
        "ad-\xC5\x9Alusarski.xls\","
        "\"PiR-2020-Zak\xC5\x82"
        "ad-\xC5\x9Alusarski.xls\"]}"
        "]}\n");
}

TEST_F(FirmsCommand, OneLinePerFirmByDefaultEveryDetailWithLong) {
    const Result lines = Cli("firms");
    EXPECT_EQ(lines.status, 0);
    EXPECT_EQ(lines.out,
              "Alfa21 | - (no Podmiot1.TXT) | NIP - | 2021 | ledger files all empty (1)\n"
              "WELDAN20 | Zak\xC5\x82"
              "ad \xC5\x9Alusarski \"W\" | NIP 526-10-20-300 | 2020 | INNY2010.DFX (+1)\n");
    const Result details = Cli("firms --long");
    // The star marks the preselected ledger. Sizes change unit: 2500 bytes are shown as 2 kB, 250
    // bytes as 250 B.
    EXPECT_NE(details.out.find("WELDAN20\n  * INNY2010.DFX  2 kB\n    MALY.DFX  250 B\n"),
              std::string::npos)
        << details.out;
    EXPECT_EQ(details.out.find("PiR-wPM.xls"), std::string::npos) << details.out;
}

TEST_F(FirmsCommand, ASuspiciousNipIsShownWithAWarning) {
    const std::string warning = "(warning: not a valid NIP";
    EXPECT_EQ(Cli("firms --long").out.find(warning), std::string::npos);
    // With the NIP weights 6, 5, 7, 2, 3, 4, 5, 6, 7 the first nine digits, 526102030, sum to 110,
    // and 110 mod 11 is 0. The last digit must be 0, as in SetUp, so the 1 here fails.
    WorkDir::File("WELDAN20/Podmiot1.TXT", "NIP    =526-10-20-301\r\nPNa=Zak\r\n");
    EXPECT_NE(Cli("firms").out.find("WELDAN20 | Zak | NIP 526-10-20-301 (check digit fails) |"),
              std::string::npos);
    const Result result = Cli("firms --long");
    EXPECT_NE(result.out.find("NIP:        526-10-20-301  " + warning), std::string::npos)
        << result.out;
    EXPECT_NE(Cli("firms --json").out.find("\"nip_valid\":false"), std::string::npos);
}

TEST_F(FirmsCommand, AFirmThatCannotBeReadCarriesItsErrorAndTheOthersAreListed) {
    // An entity file linked out of its firm folder (here to a file whose every read fails) is
    // not even opened for reading: the firm says why.
    WorkDir::File("BAD24/A.DFX", "x");
    // The target exists on Linux, so the expected refusal comes from the link leading out of
    // BAD24, not from a missing file. The run must still end with status 0, since one bad firm
    // does not fail the listing.
    std::filesystem::create_symlink("/proc/self/mem", "BAD24/Podmiot1.TXT");
    const std::string error =
        "BAD24/Podmiot1.TXT to dowi\xC4\x85zanie (skr\xC3\xB3t) prowadz\xC4\x85"
        "ce poza folder BAD24; nie czytam go. Gdy pliki le\xC5\xBC\xC4\x85 gdzie indziej, "
        "dowi\xC4\x85\xC5\xBC ca\xC5\x82y folder zamiast pojedynczych plik\xC3\xB3w";
    const Result text = Cli("firms --long");
    EXPECT_EQ(text.status, 0) << text.out;
    EXPECT_NE(text.out.find("BAD24\n  error:      " + error + "\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("WELDAN20\n"), std::string::npos) << text.out;
    const Result line = Cli("firms");
    EXPECT_NE(line.out.find("BAD24 | error: " + error + "\n"), std::string::npos) << line.out;
    EXPECT_NE(line.out.find("WELDAN20 | "), std::string::npos) << line.out;
    const Result json = Cli("firms --json");
    EXPECT_NE(json.out.find("\"error\":\"" + error + "\"}"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"firm\":\"WELDAN20\""), std::string::npos) << json.out;
}

TEST_F(FirmsCommand, TextOutputEscapesControlCharacters) {
    WorkDir::File("CTRL24/A.DFX", "x");
    // Escape followed by [2J clears a terminal and 07 rings its bell, so a name printed raw would
    // act on the user's screen.
    WorkDir::File("CTRL24/Podmiot1.TXT", "PNa=A\x1B[2J\x07Z\r\n");
    for (const char* form : {"firms", "firms --long"}) {
        EXPECT_EQ(Cli(form).out.find('\x1B'), std::string::npos) << form;
    }
    EXPECT_NE(Cli("firms").out.find("CTRL24 | A\\x1B[2J\\x07Z | "), std::string::npos);
    const Result text = Cli("firms --long");
    EXPECT_NE(text.out.find("name:       A\\x1B[2J\\x07Z\n"), std::string::npos) << text.out;
}

TEST_F(FirmsCommand, EachFolderNameComesAsOnDiskAndGoesBackToFirm) {
    // Names Windows-1250 cannot hold (both shown as "Firma?2N"), one of them not even
    // UTF-8 (Latin-1), and one with a backslash; the year tells which folder --firm found.
    const struct {
        std::string folder;
        // Two layers of escaping meet here. The stray byte E9 becomes the text \xE9, whose
        // backslash JSON then doubles. A real backslash is doubled once before JSON doubles it
        // again, so the folder A\B26 shows four backslashes.
        std::string field;  // as the JSON text holds it
        const char* year;
    } cases[] = {
        {"Firma\xCE\xB1"
         "24",
         "Firma\xCE\xB1"
         "24",
         "2024"},  // "Firmaα24"
        {"Firma\xE9"
         "25",
         "Firma\\\\xE925", "2025"},
        {"A\\B26", "A\\\\\\\\B26", "2026"},
    };
    for (const auto& c : cases) WorkDir::File(c.folder + "/K.DFX", std::string(250, ' '));
    const Result json = Cli("firms --json");
    for (const auto& c : cases) {
        EXPECT_NE(json.out.find("\"folder\":\"" + c.field + "\""), std::string::npos)
            << c.field << "\n"
            << json.out;
        // The field read as JSON reads it, passed to --firm.
        std::string text;
        for (std::size_t i = 0; i < c.field.size(); ++i) {
            text += c.field[i] == '\\' ? c.field[++i] : c.field[i];
        }
        const Result records = Cli("records --json --firm '" + text + "'");
        EXPECT_NE(records.out.find(std::string("\"year\":") + c.year), std::string::npos)
            << text << "\n"
            << records.out;
    }
}

// --firm takes a firm folder of the working directory as `firms` lists it, and nothing else:
// no path, whatever it leads to, and no folder that is no firm. A folder the user linked in
// is a firm folder like any other.
TEST_F(FirmsCommand, FirmNamesAFirmFolderOfTheWorkingDirectoryAndNothingElse) {
    const std::filesystem::path work = std::filesystem::current_path();
    const std::filesystem::path outside = MakeTempFolder("txrv-outside-");
    // This folder has the name and ledger name of a firm in the working directory, so only its
    // place can be the reason for refusing it.
    WorkDir::File((outside / "x2099/WELDAN20/INNY2010.DFX").string(), std::string(250, ' '));
    WorkDir::File((outside / "LINKED22/K.DFX").string(), std::string(250, ' '));
    std::filesystem::create_directory_symlink(outside / "LINKED22", "Linked22");
    WorkDir::File("Notes24/notes.txt", "x");
    // Leaves the working directory and comes straight back into it: the path ends at a real firm
    // folder and must still be refused.
    const std::string back = "../" + work.filename().string();
    const std::string over = "../" + outside.filename().string();
    // Starts with the closing quotation mark of the name, because the loop puts the given text in
    // front of it.
    const std::string noFirm =
        "\" nie jest folderem firmy w katalogu roboczym; podaj nazw\xC4\x99 folderu firmy tak, "
        "jak wypisuje j\xC4\x85 polecenie txrv-cli firms";
    const std::string noLedger = " nie ma pliku ksi\xC4\x99gi (*.DFX)";
    const struct {
        std::string given;
        std::string says;  // the year taken, or the refusal after the given text
    } cases[] = {
        {"WELDAN20", "\"year\":2020"},
        {"weldan20", "\"year\":2020"},
        {"WELDAN20/", "\"year\":2020"},
        {"Linked22", "\"year\":2022"},
        {"./WELDAN20", noFirm},
        {back + "/WELDAN20", noFirm},
        {(work / "WELDAN20").string(), noFirm},
        {over + "/x2099/WELDAN20", noFirm},
        {(outside / "x2099/WELDAN20").string(), noFirm},
        {over + "/LINKED22", noFirm},
        {"Missing",
         "there is no firm folder Missing; give a firm folder's name as the command "
         "txrv-cli firms lists it"},
        {"WELDAN", "there is no firm folder WELDAN (did you mean WELDAN20?)"},
        {"weldan2", "there is no firm folder weldan2 (did you mean WELDAN20?)"},
        {"Alfa2", "there is no firm folder Alfa2 (did you mean Alfa21?)"},
        {"/", noFirm},
        {"Notes24", noLedger},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const Result totals = Cli("totals --json --firm '" + c.given + "'");
        // The start of the expected text picks the check. A year means success, noFirm and
        // noLedger are completed with the given name, and "there is no" begins a whole message.
        // noFirm opens with a quotation mark too, so the prefix has to include the word year.
        if (c.says.starts_with("\"year\"")) {
            EXPECT_EQ(totals.status, 0) << totals.out;
            EXPECT_NE(totals.out.find(c.says), std::string::npos) << totals.out;
        } else if (c.says == noFirm) {
            EXPECT_NE(totals.status, 0);
            EXPECT_EQ(totals.out, "txrv-cli: \"" + c.given + noFirm + "\n");
        } else if (c.says.starts_with("there is no")) {
            EXPECT_NE(totals.status, 0);
            EXPECT_EQ(totals.out, "txrv-cli: " + c.says + "\n");
        } else {
            EXPECT_NE(totals.status, 0);
            EXPECT_EQ(totals.out, "txrv-cli: W folderze firmy " + c.given + noLedger + "\n");
        }
    }
    // Every command that takes a firm takes it so, before the office is asked for.
    for (const char* command : {"fill", "check", "records", "totals"}) {
        SCOPED_TRACE(command);
        const Result result = Cli(std::string(command) + " --firm " + back + "/WELDAN20");
        EXPECT_NE(result.status, 0);
        EXPECT_NE(result.out.find("nie jest folderem firmy w katalogu roboczym"), std::string::npos)
            << result.out;
    }
    std::filesystem::remove_all(outside);
}

// Run where no firm folder lies (an empty folder, the home folder, a firm folder itself), the
// commands say where to run instead and end with an error; in the working directory they run.
TEST_F(FirmsCommand, FolderWithoutFirmFoldersSaysWhereToRun) {
    const std::filesystem::path work = std::filesystem::current_path();
    const std::string noFirms =
        "txrv-cli: this folder holds no firm folders: run in the working "
        "directory";
    // Inside a firm folder the message must also name that folder and its parent, where the
    // command should have been run.
    const std::string firmFolder = noFirms +
                                   " (this is the firm folder WELDAN20; the working "
                                   "directory is likely " +
                                   work.string() + ")\n";
    const struct {
        std::string folder;  // where the command runs
        std::string command;
        std::string says;  // empty: it runs
    } cases[] = {
        {"Empty", "firms", noFirms + "\n"},
        {"Empty", "firms --json", noFirms + "\n"},
        {"Empty", "fill --firm WELDAN20", noFirms + "\n"},
        {"Empty", "fill --all", noFirms + "\n"},
        {"WELDAN20", "firms", firmFolder},
        {"WELDAN20", "fill --firm WELDAN20", firmFolder},
        {".", "firms", ""},
    };
    WorkDir::Folder("Empty");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder + ": " + c.command);
        // Cli starts the child in this process's own directory, so the test moves there and
        // returns right after the run, before anything is checked. work is absolute, so the move
        // does not depend on the case before.
        std::filesystem::current_path(work / c.folder);
        const Result result = Cli(c.command);
        std::filesystem::current_path(work);
        if (c.says.empty()) {
            EXPECT_EQ(result.status, 0) << result.out;
            EXPECT_NE(result.out.find("WELDAN20"), std::string::npos) << result.out;
        } else {
            EXPECT_NE(result.status, 0);
            EXPECT_EQ(result.out, c.says);
        }
    }
}

TEST_F(FirmsCommand, TotalsOfAFirmTakeItsPreselectedLedgerAndYear) {
    const Result byFirm = Cli("totals --firm weldan20 --json");
    EXPECT_EQ(byFirm.status, 0) << byFirm.out;
    EXPECT_NE(byFirm.out.find("\"year\":2020"), std::string::npos) << byFirm.out;
    EXPECT_EQ(byFirm.out, Cli("totals --ledger WELDAN20/INNY2010.DFX --year 2020 --json").out);
    // The ledger is expected to be found inside the firm's folder whatever its case, and a given
    // --year to win over the folder's 2020.
    EXPECT_EQ(Cli("totals --firm WELDAN20 --ledger maly.dfx --year 2019 --json").out,
              Cli("totals --ledger WELDAN20/MALY.DFX --year 2019 --json").out);
}

TEST_F(FirmsCommand, TotalsOfAFirmWithoutALedgerToTakeFail) {
    // The only ledger of Alfa21 has 0 bytes, so the command must refuse and say why. The two runs
    // after it cover an unknown firm and no choice at all.
    const Result empty = Cli("totals --firm Alfa21");
    EXPECT_NE(empty.status, 0);
    EXPECT_NE(empty.out.find("all empty"), std::string::npos) << empty.out;
    EXPECT_NE(Cli("totals --firm Missing").status, 0);
    EXPECT_NE(Cli("totals").status, 0);
}

}  // namespace
