// Runs the built txrv-cli on ledgers written here and checks what it prints.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tools/ledger_writer.h"

namespace txrv {
namespace {

namespace fs = std::filesystem;

// What one run of the program left behind. A status of -1 means that the shell could not be
// started or did not end by exiting, so it can't be mistaken for the 0 of success.
struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Makes one shell word of the text, since popen hands its command to a shell. Inside single quotes
// only the quote itself is special, so each one closes the quoting, adds an escaped quote and
// opens it again: it's becomes 'it'\''s'. Spaces, as in the code "-0 -20" or a folder name, then
// stay within one argument.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Reads the bytes as they are, with no change of line ends. A file that can't be opened gives an
// empty string, not an error.
std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Gives each test a folder of its own, which holds its ledgers and the stderr of its last run, and
// takes the folder away afterwards, also when the test failed.
class TotalsCommandTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = MakeTempFolder("txrv-cli-totals-"); }
    void TearDown() override { fs::remove_all(folder_); }

    // Runs txrv-cli with the arguments, after the shell's words given (a folder to change
    // to, a locale); stdout and stderr are kept apart.
    CliResult Cli(const std::vector<std::string>& args, const std::string& before = "") {
        // The text in before goes in unquoted, so that the shell acts on it. It has to end with a
        // space or a separator, or it would run into the program's path.
        std::string command = before + Quoted(TXRV_BINARY_DIR "/cli/txrv-cli");
        for (const auto& arg : args) command += " " + Quoted(arg);
        // The pipe of popen carries stdout alone, so stderr goes to a file. The redirection
        // belongs to the last command of the line: a cd in before has run by the time the file is
        // opened, and messages of that cd are not caught. Each run writes the file anew.
        const fs::path err = folder_ / "stderr.txt";
        command += " 2>" + Quoted(err.string());
        CliResult run;
        FILE* pipe = ::popen(command.c_str(), "r");
        // The status is still -1 here, so a test that expects 0 fails instead of taking the empty
        // output for a result.
        if (pipe == nullptr) return run;
        char buffer[4096];
        // Reads until the program closes its end. Waiting for the exit first could hang, as a
        // program that has filled the pipe waits for a reader.
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            run.out.append(buffer, got);
        }
        // Waits for the shell to end, so the stderr file is complete when it is read below. The
        // value is a wait status, not the exit code itself, hence the macros on the next line.
        const int status = ::pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.err = FileText(err);
        return run;
    }

    // Writes the entries in the order given, so an entry's place in the list is the record number
    // that messages and JSON name. A test that needs two ledgers at once has to name the second.
    // The name may lead through a subfolder, which the test creates first.
    fs::path Ledger(const std::vector<LedgerEntry>& entries, const std::string& name = "L.DFX") {
        const fs::path file = folder_ / name;
        WriteLedger(file, entries);
        return file;
    }

    fs::path folder_;
};

// Each list of eight holds columns 7 to 14 of a month. March shows the rules for costs: 40 in
// column 12 gives -40, and the 7 of "-14" replaces the 5 of "-13" and stands in both places, hence
// -40,-7,-7. The two records of "-09" in April cancel out, and their place must read 0, not -0.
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
    // With the limit at April, the 1000 dated in May must show up in no figure. The stock-taking
    // of 1 January becomes year_start_sum and that of 30 April period_last_amount, while the 19
    // counts although it is dated 2022.
    const CliResult run =
        Cli({"totals", "--ledger", ledger.string(), "--year", "2024", "--month", "4", "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string zero = "[0,0,0,0,0,0,0,0]";
    std::string zeroSums;
    // The months after the limit keep their places with zeros, so both arrays have twelve items
    // whatever the limit: four pairs are spelled out below and eight are added here.
    for (int m = 5; m <= 12; ++m) zeroSums += ",[0,0]";
    // Compares the whole text, so the order of the keys, the spelling of the numbers and the
    // closing line end are all fixed. The pair of March is [0,-47], the sum of -40 and -7; the
    // "-14" record itself is not added again.
    EXPECT_EQ(run.out,
              "{\"kind\":\"kpir\",\"year\":2024,\"month_limit\":4,\"months\":["
              "[0.3,0,0,0,0,0,0,0],"
              "[0,0.3333333333333333,0,-250,0,0,0,0],"
              "[0,0,0,0,0,-40,-7,-7],"
              "[0,0,0,0,0,0,0,0]," +
                  zero + "," + zero + "," + zero + "," + zero + "," + zero + "," + zero + "," +
                  zero + "," + zero +
                  "],\"sums_9_14\":[[0.3,0],[0.3333333333333333,0],[0,-47],[0,0]" + zeroSums +
                  "],\"year_start_sum\":100,\"period_last_amount\":77.7,\"code19_sum\":19,"
                  "\"records_in_months\":11,\"uncounted_records\":0,\"uncounted_sum\":0}\n");
}

// The amounts 1 to 5 and 6.25 show which place each rate takes: 20, 17, 8.5, 5.5, 3 and, last, 10.
// An exchange of two rates would change the text.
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
    // The 6.25 of December is expected in spite of "--month 1", and there is no month_limit key.
    // Seven records are written but six counted in months, as the 99 of 1 January belongs to none.
    EXPECT_EQ(run.status, 0) << run.err;
    std::string months = "[1,2,3,4,5,0]";
    for (int m = 2; m <= 11; ++m) months += ",[0,0,0,0,0,0]";
    months += ",[0,0,0,0,0,6.25]";
    EXPECT_EQ(run.out, "{\"kind\":\"pir\",\"year\":2024,\"months\":[" + months +
                           "],\"records_in_months\":6,\"uncounted_records\":0,"
                           "\"uncounted_sum\":0}\n");
}

// The table shows columns 9 and 14 as the statement does, as the sums 7+8 and 12+13; the
// ledger's own records of "-09" and "-14" stay in JSON's months.
TEST_F(TotalsCommandTest, TableShowsColumns9And14AsTheStatementsSums) {
    // The 999 of "-09" differs on purpose from 100 + 20.5, so the test can tell the record from
    // the sum 120.50. Columns 12 and 13 give -30 and -4, hence -34 in the last column.
    const auto ledger = Ledger({EntryOn("-07", "150324", 100), EntryOn("-08", "150324", 20.5L),
                                EntryOn("-09", "150324", 999), EntryOn("-12", "150324", 30),
                                EntryOn("-13", "150324", 4)});
    const CliResult run = Cli({"totals", "--ledger", ledger.string(), "--year", "2024"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("         9=7+8"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("      14=12+13\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n   03        100.00         20.50        120.50          0.00"
                           "          0.00        -30.00         -4.00        -34.00\n"),
              std::string::npos)
        << run.out;
    // The figure must be nowhere in the table, not merely absent from column 9.
    EXPECT_EQ(run.out.find("999"), std::string::npos) << run.out;
    const CliResult json = Cli({"totals", "--ledger", ledger.string(), "--year", "2024", "--json"});
    // The same ledger in JSON keeps both: 999 as the third item of March, the place of column 9,
    // and 120.5 in the third pair of sums_9_14. With no "-14" record the last item stays 0, though
    // the sum is -34.
    EXPECT_NE(json.out.find("[100,20.5,999,0,0,-30,-4,0]"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"sums_9_14\":[[0,0],[0,0],[120.5,-34],"), std::string::npos)
        << json.out;
}

// Looks only for fragments, so this test leaves the layout free. The second run asks for the
// revenue table of a ledger with no revenue records, which must still succeed and print its rate
// headings.
TEST_F(TotalsCommandTest, PrintsATableByDefault) {
    const auto ledger = Ledger({EntryOn("-07", "150324", 1234.5L), EntryOn("19", "150324", 3)});
    const CliResult run = Cli({"totals", "--ledger", ledger.string(), "--year", "2024"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("1234.50"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("3.00"), std::string::npos) << run.out;
    const CliResult pir =
        Cli({"totals", "--ledger", ledger.string(), "--year", "2024", "--kind", "pir"});
    EXPECT_EQ(pir.status, 0) << pir.err;
    EXPECT_NE(pir.out.find("8.5%"), std::string::npos) << pir.out;
}

TEST_F(TotalsCommandTest, ReadsAPathWithLettersBeyondTheCodePage) {
    // The path goes to the disk as typed, not through the program's code page.
    fs::create_directories(folder_ / "Firma Zażółć Дом");
    // The name mixes Polish and Cyrillic letters, so a conversion to either script's one-byte code
    // page would lose some of them and the file would not be found. It has spaces too, which
    // Quoted keeps together.
    const auto ledger = Ledger({EntryOn("-07", "150124", 5)}, "Firma Zażółć Дом/K.DFX");
    const CliResult run = Cli({"totals", "--ledger", ledger.string(), "--year", "2024", "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    // A search backwards from position 0 can match only there, so this tests how the output
    // begins. It also fixes the limit of 12 used when no month is given.
    EXPECT_EQ(
        run.out.rfind("{\"kind\":\"kpir\",\"year\":2024,\"month_limit\":12,\"months\":[[5,", 0), 0u)
        << run.out;
}

// Each case must fail with its own message on stderr and nothing at all on stdout, so that a
// script reading the output never gets half a result.
TEST_F(TotalsCommandTest, RejectsBadInputWithAMessage) {
    const auto ledger = Ledger({EntryOn("-07", "150124", 5)});
    const auto empty = Ledger({}, "EMPTY.DFX");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The first three fail on the file: one that is absent, one without a single record, which
    // counts as a read past the end, and a folder in place of a file. The others fail on an
    // option's value; 13 and -1 lie on either side of the months 1 to 12.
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

// A counted amount that is no number ends every command that adds the ledger up, with the
// ledger and the record (from 0) named, and nothing on stdout but what came before it.
TEST_F(TotalsCommandTest, AmountsThatAreNoNumberAreRefusedWithTheRecord) {
    // Record 0 is sound, record 1 is NaN in the tax book and record 2 is infinite in the revenue.
    // Each kind must therefore name a different record, which shows that an amount is refused only
    // where it would be counted.
    const auto ledger = Ledger({
        EntryOn("-0 -20", "150324", 1),
        EntryOn("-07", "150324", std::numeric_limits<long double>::quiet_NaN()),
        EntryOn("-0 -20", "150324", std::numeric_limits<long double>::infinity()),
    });
    // In the case with "--month 2" the NaN of March lies past the limit and is not added, so the
    // run succeeds. The "pir" cases pass over record 1 and stop at record 2.
    const struct {
        std::vector<std::string> args;
        std::string says;  // empty: it adds up
    } cases[] = {
        {{"totals"}, "zapis nr 1 (licząc od 0) ma kwotę, która nie jest liczbą (NaN)"},
        {{"totals", "--json"}, "zapis nr 1 (licząc od 0)"},
        {{"totals", "--month", "2"}, ""},  // March is not counted
        {{"totals", "--kind", "pir"}, "zapis nr 2 (licząc od 0) ma kwotę nieskończoną (+INF)"},
        {{"records"}, "zapis nr 1 (licząc od 0)"},
        {{"records", "--kind", "pir", "--json"}, "zapis nr 2 (licząc od 0)"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // The case's own words come first because the first of them is the command; the options
        // shared by all cases follow.
        args.insert(args.end(), {"--ledger", ledger.string(), "--year", "2024"});
        SCOPED_TRACE(testing::PrintToString(args));
        const CliResult run = Cli(args);
        if (c.says.empty()) {
            EXPECT_EQ(run.status, 0) << run.err;
            continue;
        }
        EXPECT_NE(run.status, 0);
        // The message starts with the ledger's full path, so the expected text is put together
        // here, once the path is known.
        EXPECT_NE(run.err.find("Księga " + ledger.string() + ": " + c.says), std::string::npos)
            << run.err;
    }
}

// What totals prints is what a fill would write, and the statement's sums 9 and 14 besides:
// a figure beyond a double's range ends it before anything is printed, with the ledger, the
// month and the column named; an amount that is no number where no figure shows it does not.
TEST_F(TotalsCommandTest, FiguresBeyondADoublesRangeAreRefusedWithTheirPlace) {
    // One such amount fits in a double, whose largest value is about 1.8e308, but two add up to
    // 3.4e308 and do not. So it is the sum that is refused, not a record.
    const long double half = 1.7e308L, nan = std::numeric_limits<long double>::quiet_NaN();
    const std::string beyond = " wychodzi poza zakres liczb; sprawdź kwoty w programie księgowym.";
    // In the third case columns 7 and 8 each hold 1e308, which fits, and only their sum in column
    // 9 goes beyond the range; the fourth does the same to column 14 through 12 and 13. In the
    // last two the NaN sits in "-09", which adds to neither sum: the table does not show it and
    // JSON writes null.
    const struct {
        std::vector<LedgerEntry> entries;
        std::vector<std::string> args;
        std::string says;  // after "Księga NAME: "; empty: printed
    } cases[] = {
        {{EntryOn("-07", "150324", half), EntryOn("-07", "160324", half)},
         {},
         "liczba w polu zestawienia (kolumna 7, miesiąc 03)" + beyond},
        {{EntryOn("-07", "150324", half), EntryOn("-07", "160324", half)},
         {"--json"},
         "liczba w polu zestawienia (kolumna 7, miesiąc 03)" + beyond},
        {{EntryOn("-07", "150324", 1e308L), EntryOn("-08", "150324", 1e308L)},
         {"--json"},
         "liczba w polu zestawienia (kolumna 9, miesiąc 03)" + beyond},
        {{EntryOn("-12", "150324", -1e308L), EntryOn("-13", "150324", -1e308L)},
         {},
         "liczba w polu zestawienia (kolumna 14, miesiąc 03)" + beyond},
        {{EntryOn("-0 -20", "150324", half), EntryOn("-0 -20", "150324", half)},
         {"--kind", "pir"},
         "liczba w polu zestawienia (stawka 20%, miesiąc 03)" + beyond},
        {{EntryOn("-07", "150324", 5), EntryOn("-09", "150324", nan)}, {}, ""},
        {{EntryOn("-07", "150324", 5), EntryOn("-09", "150324", nan)}, {"--json"}, ""},
    };
    for (const auto& c : cases) {
        // Written inside the loop because every case has its own records.
        const auto ledger = Ledger(c.entries);
        std::vector<std::string> args = {"totals", "--ledger", ledger.string(), "--year", "2024"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(testing::PrintToString(args) + " " + c.says);
        const CliResult run = Cli(args);
        if (c.says.empty()) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out.find("nan"), std::string::npos) << run.out;
            // Only the two NaN cases get here, told apart by their arguments: with none the table
            // must show 5.00, with "--json" the third item of March must be null while its
            // neighbours keep their values.
            EXPECT_NE(run.out.find(c.args.empty() ? " 5.00 " : "[5,0,null,"), std::string::npos)
                << run.out;
            continue;
        }
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.err.find("Księga " + ledger.string() + ": " + c.says), std::string::npos)
            << run.err;
        // The figures have to be checked before the first of them is written, or part of a table
        // would already be out when the error comes.
        EXPECT_EQ(run.out, "");
    }
}

// A year counts by its last two digits (1940 to 2039): the folder WELDAN98 gives the year
// 2098 and the figures of 1998, WELDAN99 those of 1999, Firma2-24 (2224) those of 2024.
TEST_F(TotalsCommandTest, AnyYearTakesTheMonthsOfItsLastTwoDigits) {
    // One ledger with March records of three years, each amount telling its year, so a figure in
    // the output shows which year was counted. Two of the four records are of 1998, more than of
    // any other year.
    const std::vector<LedgerEntry> entries = {
        EntryOn("-07", "150398", 98), EntryOn("-07", "150399", 99), EntryOn("-07", "150324", 24),
        EntryOn("-0 -20", "150398", 1998)};
    // All three folders hold the same records, so any difference between the runs comes from the
    // year in the folder's name.
    for (const char* firm : {"WELDAN98", "WELDAN99", "Firma2-24"}) {
        fs::create_directories(folder_ / firm);
        Ledger(entries, std::string(firm) + "/K.DFX");
    }
    const auto ledger = Ledger(entries);
    // The notes follow from the four dates. Counted for 1999, the two records of 1998 and the one
    // of 2024 lie outside, and only the last comes after: 3 of 4, 1 after. The year the ledger
    // seems to be of is named only when it is not the one counted, so the 1998 cases end without
    // it.
    const struct {
        std::vector<std::string> args;
        std::string start;  // the JSON up to the figures of March
        std::string note;   // records of other years than the one counted
    } cases[] = {
        {{"--firm", "WELDAN98"}, "\"year\":2098,\"month_limit\":12,\"months\":[" + std::string(),
         "Records dated outside 1998: 2 of 4, 2 of them after it\n"},
        {{"--firm", "WELDAN99"}, "\"year\":2099,\"month_limit\":12,\"months\":[",
         "Records dated outside 1999: 3 of 4, 1 of them after it; the ledger seems to be of 1998\n"},
        {{"--firm", "Firma2-24"}, "\"year\":2224,\"month_limit\":12,\"months\":[",
         "Records dated outside 2024: 3 of 4, 0 of them after it; the ledger seems to be of 1998\n"},
        {{"--ledger", ledger.string(), "--year", "1998"},
         "\"year\":1998,\"month_limit\":12,\"months\":[",
         "Records dated outside 1998: 2 of 4, 2 of them after it\n"},
        {{"--firm", "WELDAN98", "--kind", "pir"}, "\"year\":2098,\"months\":[",
         "Records dated outside 1998: 2 of 4, 2 of them after it\n"},
    };
    const std::string none8 = "[0,0,0,0,0,0,0,0],", none6 = "[0,0,0,0,0,0],";
    // One entry for each case above, in the same order, as the loop takes both by the same index;
    // a new case needs its entry here. The two empty lists before each are January and February.
    const std::string march[] = {
        none8 + none8 + "[98,0,0,0,0,0,0,0]", none8 + none8 + "[99,0,0,0,0,0,0,0]",
        none8 + none8 + "[24,0,0,0,0,0,0,0]", none8 + none8 + "[98,0,0,0,0,0,0,0]",
        none6 + none6 + "[1998,0,0,0,0,0]"};
    // The "--firm" cases give a bare folder name, which is looked up from the current folder, and
    // the program inherits that from the test.
    const fs::path previous = fs::current_path();
    fs::current_path(folder_);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        std::vector<std::string> args = {"totals", "--json"};
        args.insert(args.end(), cases[k].args.begin(), cases[k].args.end());
        SCOPED_TRACE(testing::PrintToString(args));
        const CliResult run = Cli(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(cases[k].start + march[k] + ","), std::string::npos) << run.out;
        // The whole of stderr is compared, so a further note or warning would fail the test too.
        EXPECT_EQ(run.err, cases[k].note);
    }
    // Goes back before TearDown removes the folder, so that neither that nor later tests run from
    // a folder that is gone. The checks in the loop are EXPECT, not ASSERT, because a fatal one
    // would return from the test and skip this line.
    fs::current_path(previous);
}

// A ledger that holds nothing of the year's months is added up (the statement would be saved
// empty), but the run says so, in the words a fill ends with.
TEST_F(TotalsCommandTest, SaysWhenNoRecordFallsInTheYearsMonths) {
    // The stock-taking is dated 1 January 2030, within the year but in none of its months, so the
    // message for 2030 must come all the same.
    const auto ledger = Ledger({EntryOn("-07", "150324", 24), EntryOn("-17-I", "010130", 5)});
    for (const char* kind : {"kpir", "pir"}) {
        SCOPED_TRACE(kind);
        const CliResult table =
            Cli({"totals", "--ledger", ledger.string(), "--year", "2030", "--kind", kind});
        EXPECT_EQ(table.status, 0) << table.err;
        EXPECT_EQ(table.err, "Żaden zapis księgi nie przypada na miesiące roku 2030\n");
        const CliResult json = Cli(
            {"totals", "--ledger", ledger.string(), "--year", "2030", "--kind", kind, "--json"});
        EXPECT_EQ(json.status, 0) << json.err;
        EXPECT_NE(json.out.find("\"records_in_months\":0,"), std::string::npos) << json.out;
        // The note goes to stderr in the same words with "--json", so stdout stays a plain JSON
        // document.
        EXPECT_EQ(json.err, table.err);
    }
    // Counted in 2024, the stock-taking of 2030 is a record after the year.
    const CliResult counted = Cli({"totals", "--ledger", ledger.string(), "--year", "2024"});
    EXPECT_EQ(counted.err, "Records dated outside 2024: 1 of 2, 1 of them after it\n");
}

TEST_F(TotalsCommandTest, LeavesTheLedgerAlone) {
    const auto ledger = Ledger({EntryOn("-07", "150124", 5), EntryOn("-0 -3", "150124", 5)});
    // Takes the right to write from everyone, so that a run which opens the ledger for writing
    // fails, unless the tests run as a user whom permissions don't bind.
    fs::permissions(ledger, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The first time is that of access, the second that of modification. A moment far in the past
    // makes any write visible, even one that puts back the same bytes. Setting it needs ownership
    // of the file, not the right to write, so it works after the line above.
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, ledger.c_str(), times, 0), 0);
    const std::string before = FileText(ledger);
    for (const char* kind : {"kpir", "pir"}) {
        const CliResult run =
            Cli({"totals", "--ledger", ledger.string(), "--year", "2024", "--kind", kind});
        EXPECT_EQ(run.status, 0) << run.err;
    }
    struct stat info;
    ASSERT_EQ(::stat(ledger.c_str(), &info), 0);
    // Only the modification time is checked, as reading alone may move the access time.
    EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(FileText(ledger), before);
}

// `records` lists what `totals` adds up: the same rules, record by record.
class RecordsCommandTest : public TotalsCommandTest {
  protected:
    // Seven records with numbers 0 to 6, of which number 4 has no month and is left out. The tests
    // of this class rely on these numbers and sums, so a change here has to be carried into them.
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

TEST_F(RecordsCommandTest, JsonListsTheCountedRecordsInFileOrder) {
    // The index is the record's place in the file, not in the list, so it goes from 3 to 5.
    // Records outside the monthly columns have month 0 and the code as a string in "column", where
    // the others have a number. A record without a day has the date null.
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

    // The sign works the other way round here: a negative revenue of 3 counts as -3, whereas the
    // negative cost above counts as +250. The column is the rate itself, 8.5.
    const auto revenue = Ledger({EntryOn("-0 -8.5", "020124", 3, true)}, "R.DFX");
    EXPECT_EQ(
        Cli({"records", "--ledger", revenue.string(), "--year", "2024", "--kind", "pir", "--json"})
            .out,
        "{\"kind\":\"pir\",\"year\":2024,\"records\":["
        "{\"index\":0,\"date\":\"2024-01-02\",\"code\":\"-0 -8.5\",\"negative\":true,"
        "\"amount\":3,\"counted\":-3,\"month\":1,\"column\":8.5}]}\n");
}

// Groups come in the order of months, then the stock-takings, then code 19, each closed by its
// sum: 0.1 + 0.2 gives 0.30 in January, and 19 + 1 gives 20.00 for the code, the record without a
// date included.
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
    // A text that is not found gives npos, the largest value, which can't be less than anything.
    // The chain of comparisons therefore proves that the first three were found, and only the last
    // needs a check of its own.
    EXPECT_LT(run.out.find(january), february);
    EXPECT_LT(february, stock);
    EXPECT_LT(stock, code19);
    EXPECT_NE(code19, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  (no date)   19"), std::string::npos) << run.out;
}

TEST_F(RecordsCommandTest, MonthAndColumnFilter) {
    const std::string ledger = TaxBookLedger().string();
    // Record 2 is the only one of February in column 10, so record 0 of January shows whether the
    // filter works.
    const CliResult run = Cli({"records", "--ledger", ledger, "--year", "2024", "--month", "2",
                               "--column", "10", "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("\"index\":0"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"index\":2"), std::string::npos) << run.out;
    // "-17-I" begins with a dash like an option, but must be taken as the value of "--column". The
    // list then holds the stock-takings alone, with no monthly sum.
    EXPECT_EQ(Cli({"records", "--ledger", ledger, "--year", "2024", "--column", "-17-I"})
                  .out.find("Sum of month"),
              std::string::npos);
    // Column 15 is just past the last one; the message has to list the values that are accepted.
    const CliResult wrong =
        Cli({"records", "--ledger", ledger, "--year", "2024", "--column", "15"});
    EXPECT_NE(wrong.status, 0);
    EXPECT_NE(wrong.err.find("give 7 to 14, -17-I, 19 or none"), std::string::npos) << wrong.err;
}

// A ledger that fails part-way still gives a whole JSON document: the records read so far,
// then the error, and a non-zero exit.
TEST_F(RecordsCommandTest, JsonIsClosedWithTheErrorWhenTheLedgerFails) {
    const std::string record =
        "{\"index\":0,\"date\":\"2024-01-15\",\"code\":\"-07\","
        "\"negative\":false,\"amount\":1,\"counted\":1,\"month\":1,"
        "\"column\":7}";
    // The first case is one whole record and a single byte of the next, so record 0 is listed
    // before the read fails. The third has two whole records, the second of them infinite, and is
    // refused by the check of amounts instead of by the reader.
    const struct {
        const char* what;
        std::string bytes;
        std::string json;
    } cases[] = {
        {"partial record", EncodeRecord(EntryOn("-07", "150124", 1)) + "\x07",
         "{\"kind\":\"kpir\",\"year\":2024,\"records\":[" + record +
             "],\"error\":\"cannot read the ledger LEDGER: Read beyond end of file\"}\n"},
        {"empty", "",
         "{\"kind\":\"kpir\",\"year\":2024,\"records\":[],\"error\":\"cannot read the "
         "ledger LEDGER: Read beyond end of file\"}\n"},
        {"no number",
         EncodeRecord(EntryOn("-07", "150124", 1)) +
             EncodeRecord(EntryOn("-07", "150124", std::numeric_limits<long double>::infinity())),
         "{\"kind\":\"kpir\",\"year\":2024,\"records\":[" + record +
             "],\"error\":\"Księga LEDGER: zapis nr 1 (licząc od 0) ma kwotę nieskończoną "
             "(+INF); popraw go w programie księgowym. Nic nie zapisano\"}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path ledger = folder_ / "L.DFX";
        // The bytes are written directly because a list of entries can't describe a broken record.
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the program opens it.
        std::ofstream(ledger, std::ios::binary | std::ios::trunc) << c.bytes;
        const CliResult run =
            Cli({"records", "--ledger", ledger.string(), "--year", "2024", "--json"});
        EXPECT_NE(run.status, 0);
        std::string json = c.json;
        // The path is known only at run time, so it takes the place of the word LEDGER, which
        // occurs once in each expected text; the 6 is the length of that word.
        json.replace(json.find("LEDGER"), 6, ledger.string());
        EXPECT_EQ(run.out, json);
        EXPECT_NE(run.err.find(ledger.string()), std::string::npos) << run.err;
    }
}

// A record of the statement's form that no column takes (an unknown rate, a book column
// outside 7 to 14) is added into no total, but listed, as a group of its own; `totals` says
// how many and their sum.
TEST_F(RecordsCommandTest, RecordsOfNoColumnAreAGroupOfTheirOwn) {
    // Both kinds are in one ledger, and each must report only its own strays. For "pir" these are
    // the rates 15 and 12, 40.5 and a negative 0.5, which make 40.00 in 2 records; for "kpir" it
    // is book column 5 alone, with 12.00.
    const std::string ledger = Ledger({
                                          EntryOn("-0 -15", "150324", 40.5L),
                                          EntryOn("-05", "150324", 12),
                                          EntryOn("-0 -20", "150324", 100),
                                          EntryOn("-0 -12", "150424", 0.5L, true),
                                          EntryOn("-07", "150324", 7),
                                      })
                                   .string();
    const struct {
        std::string kind, json, group, notes;
    } cases[] = {
        {"pir",
         "{\"index\":0,\"date\":\"2024-03-15\",\"code\":\"-0 -15\",\"negative\":false,"
         "\"amount\":40.5,\"counted\":40.5,\"month\":3,\"column\":null,\"uncounted\":true}",
         "  Not counted (a rate outside the six), in no total: 40.00 (2 records)\n",
         "Poza kolumnami zestawienia: 2 zapisy księgi, suma 40,00\n"},
        {"kpir",
         "{\"index\":1,\"date\":\"2024-03-15\",\"code\":\"-05\",\"negative\":false,"
         "\"amount\":12,\"counted\":12,\"month\":3,\"column\":null,\"uncounted\":true}",
         "  Not counted (a book column outside 7 to 14), in no total: 12.00 (1 record)\n",
         "Poza kolumnami zestawienia: 1 zapis księgi, suma 12,00\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const CliResult json =
            Cli({"records", "--ledger", ledger, "--year", "2024", "--kind", c.kind, "--json"});
        EXPECT_EQ(json.status, 0) << json.err;
        EXPECT_NE(json.out.find(c.json), std::string::npos) << json.out;

        const CliResult table =
            Cli({"records", "--ledger", ledger, "--year", "2024", "--kind", c.kind});
        const std::size_t group = table.out.find(c.group);
        EXPECT_NE(group, std::string::npos) << table.out;
        // If the monthly sum were not printed at all, find would give the largest value and this
        // check would fail as well.
        EXPECT_GT(group, table.out.find("Sum of month 03"));  // after the monthly groups
        // The value "none" picks out this group alone, so its sum must still be there and the
        // monthly groups must be gone.
        const CliResult none = Cli({"records", "--ledger", ledger, "--year", "2024", "--kind",
                                    c.kind, "--column", "none"});
        EXPECT_NE(none.out.find(c.group), std::string::npos) << none.out;
        EXPECT_EQ(none.out.find("Sum of month"), std::string::npos) << none.out;

        const CliResult totals =
            Cli({"totals", "--ledger", ledger, "--year", "2024", "--kind", c.kind});
        EXPECT_EQ(totals.err, c.notes);
    }
}

}  // namespace
}  // namespace txrv

namespace txrv {
namespace {

// Every figure a person reads in the locale's form: amounts, dates, rates and sizes as each
// command prints them under a Polish locale and under C; JSON the same under both.
TEST_F(TotalsCommandTest, FiguresFollowTheLocaleOfNumbers) {
    // The folder stands for one firm with its ledger and its details, which the "overview" cases
    // find by running in the folder above it.
    const fs::path firm = folder_ / "WELDAN24";
    fs::create_directory(firm);
    WriteLedger(firm / "KPIR2024.DFX",
                {EntryOn("-07", "140324", 47090.78L), EntryOn("-0 -8.5", "150324", 1234.5L)});
    // Opened as binary so that the line ends stay exactly as written here.
    std::ofstream(firm / "Podmiot1.TXT", std::ios::binary)
        << "NIP    =526-10-20-300\r\nPNa=Przedsiebiorstwo Handlowo-Uslugowe WELDAN Spolka z "
           "ograniczona odpowiedzialnoscia\r\n";
    const std::string ledger = (firm / "KPIR2024.DFX").string();
    const std::vector<std::string> totals = {"totals", "--ledger", ledger, "--year", "2024"};
    const std::vector<std::string> records = {"records", "--ledger", ledger, "--year", "2024"};
    const std::vector<std::string> pirRecords = {"records", "--ledger", ledger, "--year",
                                                 "2024",    "--kind",   "pir"};
    const std::vector<std::string> pirTotals = {"totals", "--ledger", ledger, "--year",
                                                "2024",   "--kind",   "pir"};
    // A figure keeps the width of its column in both forms: "47 090,78" has one character more
    // than "47090.78" and so one space less before it. The Polish word for month is split after
    // its last escape, as the letters "ca" that follow are hex digits and would be read as part of
    // it.
    const struct {
        const char* locale;
        std::vector<std::string> args;
        std::string shown;
    } cases[] = {
        {"pl_PL.UTF-8", totals, "\n   03     47 090,78          0,00     47 090,78"},
        {"C.UTF-8", totals, "\n   03      47090.78          0.00      47090.78"},
        {"pl_PL.UTF-8", records, "         0  14.03.2024  -07"},
        {"pl_PL.UTF-8", records, "47 090,78      3       7\n"},
        {"C.UTF-8", records, "         0  2024-03-14  -07"},
        {"pl_PL.UTF-8", pirRecords,
         "  Suma miesi\xC4\x85"
         "ca 03, stawka 8,5 %: 1 234,50 (1 zapis)"},
        {"C.UTF-8", pirRecords, "  Sum of month 03, rate 8.5%: 1234.50 (1 record)"},
        {"pl_PL.UTF-8", pirTotals, "   20 %          17 %         8,5 %"},
        {"C.UTF-8", pirTotals, "    20%           17%          8.5%"},
        {"pl_PL.UTF-8",
         {"overview", "--long"},
         "  Ksi\xC4\x99ga:               KPIR2024.DFX, 500 B"},
        {"pl_PL.UTF-8", {"overview", "--long"}, "8,5 % 1 234,50, razem 1 234,50\n"},
        {"C.UTF-8", {"overview", "--long"}, "8.5% 1234.50, all 1234.50\n"},
        {"pl_PL.UTF-8", {"overview"}, "     47 090,78  brak"},
        {"C.UTF-8", {"overview"}, "      47090.78  missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.args[0] + " " + c.args.back());
        // The change of folder is needed because "overview" is given no path. The locale stands
        // directly before the program, so it holds for that one command and not for the shell or
        // the test.
        const CliResult run =
            Cli(c.args, "cd " + Quoted(folder_.string()) + " && LC_ALL=" + c.locale + " ");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(c.shown), std::string::npos) << run.out;
    }
    for (const std::vector<std::string>& json :
         {std::vector<std::string>{"totals", "--ledger", ledger, "--year", "2024", "--json"},
          std::vector<std::string>{"records", "--ledger", ledger, "--year", "2024", "--json"},
          std::vector<std::string>{"overview", "--json"}}) {
        // The same messages under both, the numbers' locale alone differing.
        const std::string before =
            "cd " + Quoted(folder_.string()) + " && LC_ALL= LC_MESSAGES=C.UTF-8 LC_NUMERIC=";
        // LC_ALL would override the finer settings, so it is emptied, which counts as not set, and
        // LC_NUMERIC decides on the numbers.
        const std::string polish = Cli(json, before + "pl_PL.UTF-8 ").out;
        EXPECT_EQ(polish, Cli(json, before + "C.UTF-8 ").out);
        // Without this, two runs that both failed and printed nothing would pass as equal. The
        // amount must have the point, even under the Polish locale.
        EXPECT_NE(polish.find("47090.78"), std::string::npos) << polish;
    }
}

}  // namespace
}  // namespace txrv
