// What txrv-cli says and how it exits, command by command, for the cases that need no office.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/version.h"
#include "support/work_dir.h"
#include "tools/ledger_writer.h"

namespace txrv {
namespace {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a program of the build in the current directory with the arguments (fixed texts of
// the test), stdout and stderr apart.
Result RunProgram(const std::string& program, const std::string& arguments) {
    const std::string command =
        TXRV_BINARY_DIR "/" + program + " " + arguments + " 2>exit-status-stderr.txt";
    Result result;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        result.out.append(buffer, got);
    }
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = WorkDir::Read("exit-status-stderr.txt");
    return result;
}

// A working directory of three firms: one keeps a tax book only, one both books, one has
// only an empty ledger. No statement is saved yet.
class ExitStatus : public ::testing::Test {
  protected:
    void SetUp() override {
        WorkDir::File("KPiR-XRV.xls");
        WorkDir::File("PiR-wPM.xls");
        WorkDir::File("Tax24/Podmiot1.TXT", "PNa=Tax\r\n");
        WriteLedger("Tax24/K.DFX", {EntryOn("-07", "150124", 100)});
        WorkDir::File("Both24/Podmiot1.TXT", "PNa=Both\r\n");
        WriteLedger("Both24/K.DFX",
                    {EntryOn("-07", "150124", 100), EntryOn("-0 -8.5", "150224", 40)});
        WorkDir::File("Empty24/K.DFX");
    }
    WorkDir dir_;
};

TEST_F(ExitStatus, EveryCommandExitsZeroDoneOneAStatementNotDoneTwoAnError) {
    const struct {
        const char* arguments;
        int status;
        bool onStdout;     // where the words are: stdout, else stderr
        const char* says;  // a part of what it prints
    } cases[] = {
        {"--version", 0, true, "txrv-cli " TXRV_VERSION "\n"},
        {"fill --help", 0, true, "Exit status: 0 done; 1 some statement"},
        {"", 2, false, "A subcommand is required"},
        {"fil --firm Tax24", 2, false, "unknown command \"fil\"; did you mean \"fill\"?"},
        {"chekc --all", 2, false, "did you mean \"check\"?"},
        {"xyzzy", 2, false, "the commands are: totals firms fill records check overview watch"},
        {"firms", 0, true, "Tax24 | Tax | NIP"},
        {"firms --jsn", 2, false, "--jsn"},
        {"totals --firm Tax24", 0, true, "2024"},
        {"totals", 2, false, "--ledger and --year are needed"},
        {"records --firm Both24 --kind pir --column 8,5 --json", 0, true, "\"amount\":40"},
        {"records --firm Both24 --kind pir --column 8,6", 2, false, "give 20, 17, 8.5 (or 8,5)"},
        {"fill", 2, false, "--firm or --all"},
        {"fill --firm Tax24 --kind both", 2, false, "--kind both goes with --all"},
        {"fill --firm Empty24", 1, false, "tylko puste pliki"},
        {"check", 2, false, "--firm or --all"},
        {"check --all", 1, true, "Both24  PiR-2024-Both.xls  missing"},
        {"overview --workbook KPiR-XRV.xls", 2, false, "nic nie zapisano"},
        {"watch --kind all", 2, false, "--kind"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Result result = RunProgram("cli/txrv-cli", c.arguments);
        EXPECT_EQ(result.status, c.status) << result.out << result.err;
        EXPECT_NE((c.onStdout ? result.out : result.err).find(c.says), std::string::npos)
            << result.out << result.err;
    }
}

// The command line's words come back in the parser's messages escaped, as in every other
// output: a value cannot clear the screen or retitle the terminal. The message itself stays.
TEST_F(ExitStatus, TheParserEchoesNoControlCharacters) {
    const struct {
        const char* arguments;  // for the shell: printf makes the control characters
        const char* says;       // a part of the message, as printed
    } cases[] = {
        {"fill --firm Tax24 --month \"$(printf '1\\033[2J')\"", "1\\x1B[2J"},
        {"totals --firm Tax24 --year \"$(printf '2024\\033]0;x\\007')\"", "2024\\x1B]0;x\\x07"},
        {"firms \"$(printf 'extra\\302\\233')\"", "extra\\xC2\\x9B"},
        {"fill --all \"--$(printf '\\033[31m')\"", "--\\x1B[31m"},
        {"watch --month \"$(printf '13\\r\\033[K')\"", "13\\x0D\\x1B[K"},
        {"fill --firm Tax24 --month 13", "13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Result result = RunProgram("cli/txrv-cli", c.arguments);
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find('\x1B'), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("\xC2\x9B"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find('\r'), std::string::npos) << result.err;
    }
}

TEST_F(ExitStatus, TheWindowTellsItsVersionWithoutADisplay) {
    const Result result = RunProgram("window/qt/txrv", "--version");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "txrv " TXRV_VERSION "\n");
}

// Without --kind, a batch takes the books each firm keeps; --kind chooses explicitly.
TEST_F(ExitStatus, CheckOfAllFirmsSkipsABookAllZeroInTheYear) {
    const Result kept = RunProgram("cli/txrv-cli", "check --all");
    EXPECT_NE(kept.out.find("Tax24  KPiR-2024-Tax.xls  missing\n"
                            "  KPiR-2024-Tax.xls is not in the working directory\n"
                            "Tax24  PiR-2024-Tax.xls  skipped\n"
                            "  the ledger holds no figure of it in 2024; --kind pir checks it "
                            "all the same\n"),
              std::string::npos)
        << kept.out;
    EXPECT_NE(kept.out.find("Both24  KPiR-2024-Both.xls  missing\n"), std::string::npos);
    EXPECT_NE(kept.out.find("Summary: same 0, different 0, missing 3, error 1, skipped 1\n"),
              std::string::npos)
        << kept.out;
    const Result json = RunProgram("cli/txrv-cli", "check --all --json");
    EXPECT_NE(json.out.find("\"statement\":\"PiR-2024-Tax.xls\",\"status\":\"skipped\""),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find(",\"skipped\":1}}"), std::string::npos) << json.out;

    const Result both = RunProgram("cli/txrv-cli", "check --all --kind both");
    EXPECT_NE(both.out.find("Tax24  PiR-2024-Tax.xls  missing\n"), std::string::npos) << both.out;
    EXPECT_EQ(both.out.find("skipped"), std::string::npos) << both.out;
}

}  // namespace
}  // namespace txrv
