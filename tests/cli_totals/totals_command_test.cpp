// Runs the built txrv-cli on ledgers written here and checks what it prints.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/ledger_writer.h"

namespace txrv {
namespace {

namespace fs = std::filesystem;

// The status stays -1 when the pipe cannot be opened or the shell does not end by a normal exit,
// so a run that never finished cannot pass for one that returned 0.
struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Puts the text in single quotes, where the shell takes spaces, $ and backslashes as they are. A
// quote inside has to close the string, stand escaped and open it again: a'b becomes 'a'\''b'.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Read in binary so that comparing two readings compares the exact bytes. A file that cannot be
// opened gives an empty string, not an error.
std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Gives each test a folder named after the test alone, without its suite. Tests that may run at
// the same time, those of derived fixtures included, therefore need different names, or one would
// delete the other's ledgers.
class TotalsCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("txrv-cli-totals-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that died before TearDown leaves its folder behind; it is cleared first so that
        // old ledgers cannot be read by this run.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Runs txrv-cli with the arguments; stdout and stderr are kept apart.
    CliResult Cli(const std::vector<std::string>& args) {
        std::string command = Quoted(TXRV_BINARY_DIR "/cli/txrv-cli");
        for (const auto& arg : args) command += " " + Quoted(arg);
        const fs::path err = folder_ / "stderr.txt";
        command += " 2>" + Quoted(err.string());
        CliResult run;
        // popen hands over standard output only, which is why standard error was sent to a file.
        // That file is read after pclose, when the program has ended and written everything.
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) return run;
        char buffer[4096];
        // Appends by the count read, not up to a terminator, so the buffer needs none and zero
        // bytes in the output are kept.
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            run.out.append(buffer, got);
        }
        const int status = ::pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.err = FileText(err);
        return run;
    }

    // A name may lead into a subfolder, which the caller makes first. A test that needs a second
    // ledger gives it a name of its own, since the default is the same each time.
    fs::path Ledger(const std::vector<LedgerEntry>& entries, const std::string& name = "L.DFX") {
        const fs::path file = folder_ / name;
        WriteLedger(file, entries);
        return file;
    }

    fs::path folder_;
};

// Each month is a row of eight numbers for columns 7 to 14, with costs shown as negative. In March
// the 40 of column 12 prints as -40, and the 7 of column 14 replaces the 5 of column 13, so both
// print -7.
TEST_F(TotalsCommandTest, TaxBookJsonHasTheStableShape) {
    const auto ledger = Ledger({
        EntryOn("-07", "150124", 0.1L),
        EntryOn("-07", "150124", 0.2L),      // 0.1L + 0.2L, rounded once: 0.3
        EntryOn("-08", "100224", 1.0L / 3),  // shortest text of the double
        EntryOn("-10", "100224", 250),       // subtracted
        EntryOn("-12", "100324", 40),        // column 12 used: only 14 moves into 13
        EntryOn("-13", "100324", 5),         // overwritten by column 14
        EntryOn("-14", "100324", 7),
        EntryOn("-09", "100424", 12.5L),
        EntryOn("-09", "110424", 12.5L, true),  // cancels out: prints 0
        EntryOn("-07", "010524", 1000),         // after the month limit
        EntryOn("-17-I", "010124", 100),
        EntryOn("-17-I", "300424", 77.7L),
        EntryOn("19", "010622", 19),
    });
    // With 4 as the limit the 1000 of May is left out, yet twelve rows are still printed. The
    // stock-taking of 30 April is within the limit and becomes the period's last amount, while
    // code 19 counts although its record is from 2022.
    const CliResult run =
        Cli({"totals", "--ledger", ledger.string(), "--year", "2024", "--month", "4", "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string zero = "[0,0,0,0,0,0,0,0]";
    // The whole text is compared, so the order of the keys, the lack of spaces, the shortest form
    // of each number and the closing line break are all fixed here.
    EXPECT_EQ(run.out,
              "{\"kind\":\"kpir\",\"year\":2024,\"month_limit\":4,\"months\":["
              "[0.3,0,0,0,0,0,0,0],"
              "[0,0.3333333333333333,0,-250,0,0,0,0],"
              "[0,0,0,0,0,-40,-7,-7],"
              "[0,0,0,0,0,0,0,0]," +
                  zero + "," + zero + "," + zero + "," + zero + "," + zero + "," + zero + "," +
                  zero + "," + zero +
                  "],\"year_start_sum\":100,\"period_last_amount\":77.7,\"code19_sum\":19}\n");
}

// The amounts 1 to 5 on one day show the order within a row: rates 20, 17, 8.5, 5.5, 3, and then
// 10, which gets the 6.25 of December.
TEST_F(TotalsCommandTest, RevenueJsonHasTheStableShape) {
    const auto ledger = Ledger({
        EntryOn("-0 -20", "020124", 1), EntryOn("-0 -17", "020124", 2),
        EntryOn("-0 -8.5", "020124", 3), EntryOn("-0 -5.5", "020124", 4),
        EntryOn("-0 -3", "020124", 5), EntryOn("-0 -10", "311224", 6.25L),
        EntryOn("-0 -20", "010124", 99),  // 1 January: no month
    });
    // The month limit is accepted and plays no part.
    const CliResult run = Cli({"totals", "--ledger", ledger.string(), "--year", "2024", "--kind",
                               "pir", "--month", "1", "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    // January's row, ten rows of zeros for February to November and December's row make twelve.
    // The 99 of 1 January must appear in none of them.
    std::string months = "[1,2,3,4,5,0]";
    for (int m = 2; m <= 11; ++m) months += ",[0,0,0,0,0,0]";
    months += ",[0,0,0,0,0,6.25]";
    EXPECT_EQ(run.out, "{\"kind\":\"pir\",\"year\":2024,\"months\":[" + months + "]}\n");
}

// Only the presence of amounts with two decimals is checked, not the layout. The ledger holds no
// revenue record, so the -8.5 found in the second run has to come from the table itself.
TEST_F(TotalsCommandTest, PrintsATableByDefault) {
    const auto ledger = Ledger({EntryOn("-07", "150324", 1234.5L), EntryOn("19", "150324", 3)});
    const CliResult run = Cli({"totals", "--ledger", ledger.string(), "--year", "2024"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("1234.50"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("3.00"), std::string::npos) << run.out;
    const CliResult pir =
        Cli({"totals", "--ledger", ledger.string(), "--year", "2024", "--kind", "pir"});
    EXPECT_EQ(pir.status, 0) << pir.err;
    EXPECT_NE(pir.out.find("-8.5"), std::string::npos) << pir.out;
}

TEST_F(TotalsCommandTest, ReadsAPathWithLettersBeyondTheCodePage) {
    // The path goes to the disk as typed, not through the program's code page.
    fs::create_directories(folder_ / "Firma Zażółć Дом");
    const auto ledger = Ledger({EntryOn("-07", "150124", 5)}, "Firma Zażółć Дом/K.DFX");
    const CliResult run = Cli({"totals", "--ledger", ledger.string(), "--year", "2024", "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    // rfind from position 0 matches only at the very start, so this is a prefix check. The prefix
    // runs as far as January's column 7, which holds the 5, and shows that the month limit is 12
    // when none is given.
    EXPECT_EQ(
        run.out.rfind("{\"kind\":\"kpir\",\"year\":2024,\"month_limit\":12,\"months\":[[5,", 0), 0u)
        << run.out;
}

// Each refusal needs three things: a status other than 0, a reason on standard error, and nothing
// on standard output, so that whoever reads the output never gets half a result.
TEST_F(TotalsCommandTest, RejectsBadInputWithAMessage) {
    const auto ledger = Ledger({EntryOn("-07", "150124", 5)});
    const auto empty = Ledger({}, "EMPTY.DFX");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The files come first: one that is missing, one without records, and a folder in place of a
    // file. Then come the values: a year that is no number, months on either side of 1 to 12, and
    // an unknown kind.
    const Case cases[] = {
        {{"--ledger", (folder_ / "NONE.DFX").string(), "--year", "2024"}, "File not found"},
        {{"--ledger", empty.string(), "--year", "2024"}, "Read beyond end of file"},
        {{"--ledger", folder_.string(), "--year", "2024"}, "File access denied"},
        {{"--ledger", ledger.string(), "--year", "abc"}, "not a year"},
        {{"--ledger", ledger.string(), "--year", "2024", "--month", "13"}, "--month"},
        {{"--ledger", ledger.string(), "--year", "2024", "--month", "-1"}, "--month"},
        {{"--ledger", ledger.string(), "--year", "2024", "--kind", "vat"}, "--kind"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"totals"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(testing::PrintToString(args));
        const CliResult run = Cli(args);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// Day numbers run from 1 January 1920 to June 2099: another year would be added up with the
// days of a year the numbers wrapped to.
TEST_F(TotalsCommandTest, YearsTheDayNumbersCannotHoldAreRefused) {
    const auto ledger = Ledger({EntryOn("-07", "150124", 5)});
    fs::create_directories(folder_ / "Firma2-24");
    Ledger({EntryOn("-07", "150124", 5)}, "Firma2-24/K.DFX");
    // The years on both sides of each bound are tried. 2099 is refused although its first months
    // still have day numbers: a year is accepted only if all its days fit.
    const struct {
        std::vector<std::string> args;
        std::string refusal;  // empty: accepted
    } cases[] = {
        {{"--ledger", ledger.string(), "--year", "1919"}, "year 1919"},
        {{"--ledger", ledger.string(), "--year", "1920"}, ""},
        {{"--ledger", ledger.string(), "--year", "2098"}, ""},
        {{"--ledger", ledger.string(), "--year", "2099"}, "year 2099"},
        {{"--firm", "Firma2-24"}, "year 2224"},  // the year the folder's digits give
    };
    // --firm names a folder in the working directory, which the program inherits from this
    // process. The checks up to the restoring line are EXPECT and not ASSERT, because an early
    // return would leave the later tests in a folder that TearDown deletes.
    const fs::path previous = fs::current_path();
    fs::current_path(folder_);
    for (const auto& c : cases) {
        std::vector<std::string> args = {"totals"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(testing::PrintToString(args));
        const CliResult run = Cli(args);
        if (c.refusal.empty()) {
            EXPECT_EQ(run.status, 0) << run.err;
        } else {
            EXPECT_NE(run.status, 0);
            EXPECT_NE(run.err.find(c.refusal), std::string::npos) << run.err;
            EXPECT_EQ(run.out, "");
        }
    }
    fs::current_path(previous);
}

TEST_F(TotalsCommandTest, LeavesTheLedgerAlone) {
    const auto ledger = Ledger({EntryOn("-07", "150124", 5), EntryOn("-0 -3", "150124", 5)});
    // Without write permission, a command that opened the ledger for writing would normally fail
    // here, even if it then wrote nothing.
    fs::permissions(ledger, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Both times are set far in the past, so even a write of the same bytes would show as a new
    // modification time. Setting given times takes ownership of the file, not write permission, so
    // it works after the change above.
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, ledger.c_str(), times, 0), 0);
    const std::string before = FileText(ledger);
    // The ledger has one record for each kind, so both runs have something to add up.
    for (const char* kind : {"kpir", "pir"}) {
        const CliResult run =
            Cli({"totals", "--ledger", ledger.string(), "--year", "2024", "--kind", kind});
        EXPECT_EQ(run.status, 0) << run.err;
    }
    struct stat info;
    ASSERT_EQ(::stat(ledger.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(FileText(ledger), before);
}

// `records` lists what `totals` adds up: the same rules, record by record.
class RecordsCommandTest : public TotalsCommandTest {
  protected:
    // The order of the entries matters: the tests expect these positions, 0 to 6, as the index of
    // the records. A new entry belongs at the end, and it changes the expected sums too.
    fs::path TaxBookLedger() {
        return Ledger({
            EntryOn("-07", "150124", 0.1L),
            EntryOn("-07", "160124", 0.2L),
            EntryOn("-10", "100224", 250, true),  // a cost, negative: counted as +250
            EntryOn("-17-I", "010124", 100),
            {"-08", 0, 0, 5},  // day 0: no month
            EntryOn("19", "010622", 19),
            {"19", 0, 0, 1},  // "19" counts whatever its date, day 0 too
        });
    }
};

// The index is the position in the file, so it jumps from 3 to 5 over the record with day 0.
// Columns of a month are numbers; stock-takings and code 19 have month 0 and their code as text.
TEST_F(RecordsCommandTest, JsonListsTheCountedRecordsInFileOrder) {
    const CliResult run =
        Cli({"records", "--ledger", TaxBookLedger().string(), "--year", "2024", "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"kind\":\"kpir\",\"year\":2024,\"records\":["
              "{\"index\":0,\"date\":\"2024-01-15\",\"code\":\"-07\",\"negative\":false,"
              "\"amount\":0.1,\"counted\":0.1,\"month\":1,\"column\":7},"
              "{\"index\":1,\"date\":\"2024-01-16\",\"code\":\"-07\",\"negative\":false,"
              "\"amount\":0.2,\"counted\":0.2,\"month\":1,\"column\":7},"
              "{\"index\":2,\"date\":\"2024-02-10\",\"code\":\"-10\",\"negative\":true,"
              "\"amount\":250,\"counted\":250,\"month\":2,\"column\":10},"
              "{\"index\":3,\"date\":\"2024-01-01\",\"code\":\"-17-I\",\"negative\":false,"
              "\"amount\":100,\"counted\":100,\"month\":0,\"column\":\"-17-I\"},"
              "{\"index\":5,\"date\":\"2022-06-01\",\"code\":\"19\",\"negative\":false,"
              "\"amount\":19,\"counted\":19,\"month\":0,\"column\":\"19\"},"
              "{\"index\":6,\"date\":null,\"code\":\"19\",\"negative\":false,"
              "\"amount\":1,\"counted\":1,\"month\":0,\"column\":\"19\"}]}\n");

    // For revenue the negative mark lowers the sum, so 3 counts as -3, whereas the negative cost
    // above counts as +250.
    const auto revenue = Ledger({EntryOn("-0 -8.5", "020124", 3, true)}, "R.DFX");
    EXPECT_EQ(
        Cli({"records", "--ledger", revenue.string(), "--year", "2024", "--kind", "pir", "--json"})
            .out,
        "{\"kind\":\"pir\",\"year\":2024,\"records\":["
        "{\"index\":0,\"date\":\"2024-01-02\",\"code\":\"-0 -8.5\",\"negative\":true,"
        "\"amount\":3,\"counted\":-3,\"month\":1,\"column\":8.5}]}\n");
}

// The sums follow from the shared ledger: 0.10 + 0.20 = 0.30 for January and 19 + 1 = 20 for code
// 19, the undated record included. The only stock-taking is on 1 January, so it is the start of
// the year and the last of the period stays 0.00.
TEST_F(RecordsCommandTest, TheTableEndsEachGroupWithItsSum) {
    const std::string ledger = TaxBookLedger().string();
    const CliResult run = Cli({"records", "--ledger", ledger, "--year", "2024"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string january =
        "         0  2024-01-15  -07                                      0.10           0.10"
        "      1       7\n"
        "         1  2024-01-16  -07                                      0.20           0.20"
        "      1       7\n"
        "  Sum of month 01, column 7: 0.30 (2 records)\n";
    EXPECT_NE(run.out.find(january), std::string::npos) << run.out;
    const std::size_t february = run.out.find("  Sum of month 02, column 10: 250.00 (1 record)");
    const std::size_t stock = run.out.find(
        "  Stock-takings (-17-I): at the start of the year 100.00, last of the period 0.00 "
        "(1 record)");
    const std::size_t code19 = run.out.find("  Sum of code 19: 20.00 (2 records)");
    // A text that is not found has the position npos, the largest there is. The comparisons
    // therefore fail if any of the first three is missing, but not if code 19 is, which is why
    // that one is checked separately.
    EXPECT_LT(run.out.find(january), february);
    EXPECT_LT(february, stock);
    EXPECT_LT(stock, code19);
    EXPECT_NE(code19, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  (no date)   19"), std::string::npos) << run.out;
}

// Of the shared ledger only the record with index 2 is in month 2 and column 10. The stock-takings
// are not grouped by month, so filtering by -17-I must print no sum of a month.
TEST_F(RecordsCommandTest, MonthAndColumnFilter) {
    const std::string ledger = TaxBookLedger().string();
    const CliResult run = Cli({"records", "--ledger", ledger, "--year", "2024", "--month", "2",
                               "--column", "10", "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("\"index\":0"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"index\":2"), std::string::npos) << run.out;
    EXPECT_EQ(Cli({"records", "--ledger", ledger, "--year", "2024", "--column", "-17-I"})
                  .out.find("Sum of month"),
              std::string::npos);
    const CliResult wrong =
        Cli({"records", "--ledger", ledger, "--year", "2024", "--column", "15"});
    EXPECT_NE(wrong.status, 0);
    EXPECT_NE(wrong.err.find("give 7 to 14, -17-I or 19"), std::string::npos) << wrong.err;
}

}  // namespace
}  // namespace txrv
