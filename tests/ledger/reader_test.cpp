#include "ledger/reader.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "ledger/counted_records.h"
#include "ledger/ledger_year.h"
#include "ledger/read_progress.h"
#include "ledger/revenue_totals.h"
#include "ledger/tax_book_totals.h"
#include "ledger_fixture.h"
#include "support/thrown_message.h"

namespace txrv {
namespace {

struct Seen {
    std::string code;
    DayNumber date;
    std::uint8_t negative;
    long double amount;
    bool codeIsNew;
};

std::vector<Seen> ReadAll(const std::filesystem::path& file) {
    std::vector<Seen> seen;
    ReadLedger(file, [&](LedgerRecord& r, bool codeIsNew) {
        seen.push_back({std::string(r.Code), r.Date, r.Negative, r.Amount, codeIsNew});
    });
    return seen;
}

std::vector<bool> Flags(const std::vector<Seen>& seen) {
    std::vector<bool> flags;
    for (const Seen& s : seen) flags.push_back(s.codeIsNew);
    return flags;
}

std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

using ReadLedgerTest = LedgerFixture;

TEST_F(ReadLedgerTest, HandsOverTheFieldsAsStored) {
    const auto seen = ReadAll(Ledger({{"-07", 38000, 0, 0.1L}, {"-07", 38001, 1, 0.1L}}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].code, "-07");
    EXPECT_EQ(seen[0].date, 38000);
    EXPECT_EQ(seen[0].negative, 0);
    // All 64 bits of the significand arrive: 0.1L is not the double 0.1.
    EXPECT_EQ(seen[0].amount, 0.1L);
    EXPECT_NE(seen[0].amount, static_cast<long double>(0.1));
    // The reader leaves the sign to the totals.
    EXPECT_EQ(seen[1].negative, 1);
    EXPECT_EQ(seen[1].amount, 0.1L);
}

TEST_F(ReadLedgerTest, ReadsTheFieldsAtTheirOffsets) {
    // Built byte by byte, not with the writer, so that both cannot agree on a wrong layout.
    std::string bytes(250, '\x55');
    bytes[0] = 3;
    bytes.replace(1, 3, "-07");
    bytes[26] = '\x70';  // 38000, little-endian
    bytes[27] = '\x94';
    bytes[43] = 7;
    // 1.5 as x87 extended: significand C000000000000000, exponent 3FFF.
    const char amount[10] = {0, 0, 0, 0, 0, 0, 0, '\xC0', '\xFF', '\x3F'};
    bytes.replace(73, 10, amount, 10);
    LedgerWriter writer(folder_ / "RAW.DFX");
    writer.WriteRaw(bytes);
    writer.Close();
    const auto seen = ReadAll(folder_ / "RAW.DFX");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code, "-07");
    EXPECT_EQ(seen[0].date, 38000);
    EXPECT_EQ(seen[0].negative, 7);
    EXPECT_EQ(seen[0].amount, 1.5L);
    // And the writer puts the fields where the reader found them.
    const std::string written = EncodeRecord({"-07", 38000, 7, 1.5L});
    EXPECT_EQ(written.size(), 250u);
    EXPECT_EQ(written.substr(0, 4), bytes.substr(0, 4));
    EXPECT_EQ(written.substr(26, 2), bytes.substr(26, 2));
    EXPECT_EQ(written[43], 7);
    EXPECT_EQ(written.substr(73, 10), bytes.substr(73, 10));
}

TEST_F(ReadLedgerTest, FlagsACodeThatDiffersFromThePreviousRecordOnly) {
    struct Case {
        std::vector<std::string> codes;
        std::vector<bool> flags;
    };
    const Case cases[] = {
        {{"A"}, {true}},
        {{""}, {true}},  // an empty first code still counts as new
        {{"A", "A", "B"}, {true, false, true}},
        {{"A", "B", "A"}, {true, true, true}},
        {{"", "", "A", ""}, {true, false, true, true}},
        {{"AB", "A", "AB"}, {true, true, true}},
        {{"-0 -20", "-0 -20 "}, {true, true}},
        // Codes that differ only past their 16th character, or only in their length there.
        {{"-07 sprzedaz detaliczna", "-07 sprzedaz detalicznb", "-07 sprzedaz detalicznb"},
         {true, true, false}},
        {{"-07 sprzedaz det", "-07 sprzedaz deta", "-07 sprzedaz det"}, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.codes));
        std::vector<LedgerEntry> entries;
        for (const auto& code : c.codes) entries.push_back({code, 1, 0, 1});
        EXPECT_EQ(Flags(ReadAll(Ledger(entries))), c.flags);
    }
}

TEST_F(ReadLedgerTest, IgnoresLeftoverCharactersAfterTheCode) {
    // A shorter code over a longer one leaves old characters behind in the field.
    std::string first = EncodeRecord({"-07", 1, 0, 1});
    std::string second = first;
    std::string third = first;
    first.replace(4, 22, std::string(22, 'x'));
    second.replace(4, 22, "lorem ipsum dolor sit ");
    third[3] = '8';  // "-08": a change inside the code
    LedgerWriter writer(folder_ / "LEFTOVER.DFX");
    for (const auto& bytes : {first, second, third}) writer.WriteRaw(bytes);
    writer.Close();
    const auto seen = ReadAll(folder_ / "LEFTOVER.DFX");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].code, "-07");
    EXPECT_EQ(Flags(seen), (std::vector<bool>{true, false, true}));
}

TEST_F(ReadLedgerTest, CutsACodeLengthAbove25) {
    const std::string thirty(30, 'X');
    const auto seen = ReadAll(Ledger({{thirty, 5, 0, 1}, {std::string(26, 'X'), 6, 0, 1}}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].code, std::string(25, 'X'));
    EXPECT_EQ(seen[0].date, 5);
    // Both cut to the same 25 characters, so the second is no new code.
    EXPECT_FALSE(seen[1].codeIsNew);
}

TEST_F(ReadLedgerTest, EmptyFileFailsBeforeAnyRecord) {
    const auto file = Ledger({});
    int handled = 0;
    try {
        ReadLedger(file, [&](LedgerRecord&, bool) { ++handled; });
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(e.code(), kIoReadBeyondEnd);
        EXPECT_STREQ(e.what(), "Read beyond end of file");
    }
    EXPECT_EQ(handled, 0);
}

TEST_F(ReadLedgerTest, TrailingPartialRecordFailsAfterEveryWholeRecord) {
    // One record plus one byte, and the same across a block boundary.
    for (std::size_t records : {std::size_t{1}, LedgerFile::kBlockRecords + 1}) {
        SCOPED_TRACE(records);
        const auto file = folder_ / "PARTIAL.DFX";
        LedgerWriter writer(file);
        for (std::size_t i = 0; i < records; ++i) writer.Write({"-07", 1, 0, 1});
        writer.WriteRaw(std::string(1, '\3'));
        writer.Close();
        std::size_t handled = 0;
        try {
            ReadLedger(file, [&](LedgerRecord&, bool) { ++handled; });
            FAIL() << "no error";
        } catch (const IoError& e) {
            EXPECT_EQ(e.code(), kIoReadBeyondEnd);
        }
        EXPECT_EQ(handled, records);
    }
}

TEST_F(ReadLedgerTest, ReadsEveryRecordOfAFileOfManyBlocks) {
    // Exactly two blocks, then two blocks and a bit: the end falls on and off a boundary.
    for (std::size_t records : {2 * LedgerFile::kBlockRecords, 2 * LedgerFile::kBlockRecords + 7}) {
        SCOPED_TRACE(records);
        const auto file = folder_ / "MANY.DFX";
        LedgerWriter writer(file);
        for (std::size_t i = 0; i < records; ++i) {
            writer.Write({i % 3 == 0 ? "A" : "B", static_cast<DayNumber>(i), 0,
                          static_cast<long double>(i)});
        }
        writer.Close();
        std::size_t handled = 0;
        bool inOrder = true;
        ReadLedger(file, [&](LedgerRecord& r, bool codeIsNew) {
            inOrder = inOrder && r.Amount == static_cast<long double>(handled) &&
                      r.Date == static_cast<DayNumber>(handled) && codeIsNew == (handled % 3 != 2);
            ++handled;
        });
        EXPECT_EQ(handled, records);
        EXPECT_TRUE(inOrder);
    }
}

TEST_F(ReadLedgerTest, ABlockHandedToManyReadsCarriesNothingFromOneToTheNext) {
    const auto longer = Ledger({{"A", 1, 0, 1}, {"B", 2, 0, 2}, {"C", 3, 0, 3}});
    const auto shorter = folder_ / "SHORT.DFX";
    {
        LedgerWriter writer(shorter);
        writer.Write({"C", 4, 0, 4});
        writer.WriteRaw(std::string(100, '\7'));  // a partial record where the longer had more
        writer.Close();
    }
    LedgerBlock block;
    const auto read = [&](const std::filesystem::path& file) {
        std::vector<Seen> seen;
        try {
            ReadLedger(
                file,
                [&](LedgerRecord& r, bool isNew) {
                    seen.push_back({std::string(r.Code), r.Date, r.Negative, r.Amount, isNew});
                },
                block);
        } catch (const IoError& e) {
            seen.push_back({e.what(), 0, 0, 0, false});
        }
        return seen;
    };
    EXPECT_EQ(read(longer).size(), 3u);
    const auto seen = read(shorter);
    ASSERT_EQ(seen.size(), 2u);
    // The first code of a read is new, although the read before ended with the same one.
    EXPECT_EQ(seen[0].code, "C");
    EXPECT_TRUE(seen[0].codeIsNew);
    EXPECT_EQ(seen[0].amount, 4);
    EXPECT_EQ(seen[1].code, "Read beyond end of file");
    EXPECT_EQ(read(longer).size(), 3u);
}

TEST_F(ReadLedgerTest, ReportsAMissingFileAndAFolder) {
    EXPECT_THROW_MSG(ReadAll(folder_ / "NONE.DFX"), IoError, "File not found");
    EXPECT_THROW_MSG(ReadAll(folder_), IoError, "File access denied");
}

#ifndef _WIN32
// Only an ordinary file is a ledger; the open of a FIFO must not wait for a writer, and a
// link to a device that never ends is refused rather than read.
TEST_F(ReadLedgerTest, RefusesWhatIsNotAnOrdinaryFile) {
    const std::filesystem::path fifo = folder_ / "FIFO.DFX";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    const std::filesystem::path zero = folder_ / "ZERO.DFX";
    std::filesystem::create_symlink("/dev/zero", zero);
    for (const auto& file : {fifo, zero}) {
        EXPECT_THROW_MSG(ReadAll(file), IoError, "File access denied") << file;
    }
}
#endif

TEST_F(ReadLedgerTest, ReadsALedgerWithoutWritePermissionAndLeavesItAlone) {
    const auto file = Ledger({{"-07", 38000, 0, 12.5L}, {"19", 38001, 0, 3}});
    const std::string before = FileBytes(file);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    const auto written = std::filesystem::last_write_time(file) - std::chrono::hours(24 * 400);
    std::filesystem::last_write_time(file, written);
    EXPECT_EQ(ReadAll(file).size(), 2u);
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
    EXPECT_EQ(FileBytes(file), before);
    // Windows removes no read-only file, nor the folder that holds it.
    std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

TEST_F(ReadLedgerTest, AnErrorOfTheHandlerEndsTheRead) {
    const auto file = Ledger({{"A", 1, 0, 1}, {"B", 1, 0, 1}, {"C", 1, 0, 1}});
    int handled = 0;
    EXPECT_THROW(ReadLedger(file,
                            [&](LedgerRecord&, bool) {
                                if (++handled == 2) throw std::runtime_error("stop");
                            }),
                 std::runtime_error);
    EXPECT_EQ(handled, 2);
}

// Writes the ledger while it is read: once the first block of a read is in, before its records
// are handled; in the first read only, or in every read.
class WriterDuringRead : public ReadObserver {
  public:
    WriterDuringRead(std::function<void()> write, bool everyRead)
        : write_(std::move(write)), everyRead_(everyRead) {}
    void Progress(const std::filesystem::path&, std::uint64_t done, std::uint64_t) override {
        if (done == 0 || (writes > 0 && !everyRead_)) return;
        ++writes;
        write_();
    }
    int writes = 0;

  private:
    std::function<void()> write_;
    bool everyRead_;
};

// Records of both statements in January, the amounts given (each once in either).
std::vector<LedgerEntry> JanuaryOf(const std::vector<long double>& amounts) {
    std::vector<LedgerEntry> entries;
    for (const long double amount : amounts) {
        entries.push_back(EntryOn("-07", "150124", amount));
        entries.push_back(EntryOn("-0 -20", "150124", amount));
    }
    return entries;
}

// A ledger the bookkeeping program writes while it is read is read again, and what it holds
// then is added up: never a mix of the two.
TEST_F(ReadLedgerTest, ALedgerWrittenDuringTheReadIsReadAgain) {
    const MonthEnds ends = BuildMonthEnds(2024);
    const struct {
        const char* what;
        std::vector<long double> after;
        bool sameSize;
    } changes[] = {
        {"cut short half-way", {1, 2}, false},
        {"grown by a record", {1, 2, 4, 8, 16}, false},
        {"the same size, other amounts", {10, 20, 40, 80}, true},
    };
    // January's total in column 7 and at the rate of 20 %, as each way of adding up gives them.
    const struct {
        const char* what;
        std::function<std::pair<long double, long double>(const std::filesystem::path&)> add;
    } readers[] = {
        {"each alone",
         [&](const std::filesystem::path& file) {
             return std::pair{AddUpTaxBook(file, ends, 12).at[0][0],
                              AddUpRevenue(file, ends).at[0][0]};
         }},
        {"both in one read",
         [&](const std::filesystem::path& file) {
             const LedgerYear year(file, ends);
             return std::pair{year.TaxBook(12).at[0][0], year.Revenue().at[0][0]};
         }},
    };
    for (const auto& change : changes) {
        for (const auto& reader : readers) {
            SCOPED_TRACE(std::string(change.what) + ", " + reader.what);
            const auto file = Ledger(JanuaryOf({1, 2, 4, 8}));
            long double expected = 0;
            for (const long double amount : change.after) expected += amount;
            WriterDuringRead writer(
                [&] {
                    const auto before = std::filesystem::last_write_time(file);
                    WriteLedger(file, JanuaryOf(change.after));
                    // What the program's write does to the time, whatever the clock's grain.
                    if (change.sameSize) {
                        std::filesystem::last_write_time(file, before + std::chrono::seconds(1));
                    }
                },
                false);
            ScopedReadObserver watching(writer);
            EXPECT_EQ(reader.add(file), std::pair(expected, expected));
            EXPECT_GE(writer.writes, 1);
        }
    }
}

// A ledger that changes during every read ends the read with words that say what to do;
// a list, which shows the records as it reads them, is not read again.
TEST_F(ReadLedgerTest, ALedgerThatKeepsChangingEndsTheRead) {
    const MonthEnds ends = BuildMonthEnds(2024);
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> read;
        int reads;
    } readers[] = {
        {"tax book", [&](const auto& file) { AddUpTaxBook(file, ends, 12); }, kLedgerReads},
        {"revenue register", [&](const auto& file) { AddUpRevenue(file, ends); }, kLedgerReads},
        {"both", [&](const auto& file) { LedgerYear(file, ends); }, kLedgerReads},
        {"a list",
         [&](const auto& file) {
             ForEachCountedRecord(file, StatementKind::TaxBook, ends, 12,
                                  [](const CountedRecord&) {});
         },
         1},
        {"the reader", [&](const auto& file) { ReadLedger(file, [](LedgerRecord&, bool) {}); }, 1},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.what);
        const auto file = Ledger(JanuaryOf({1, 2}));
        WriterDuringRead writer(
            [&] {
                std::ofstream(file, std::ios::binary | std::ios::app)
                    << EncodeRecord(EntryOn("-07", "150124", 4));
            },
            true);
        ScopedReadObserver watching(writer);
        EXPECT_THROW_MSG(reader.read(file), LedgerChanged,
                         "Ksi\xEAga " + file.string() +
                             ": plik zmieni\xB3 si\xEA w trakcie czytania; spr\xF3"
                             "buj "
                             "ponownie, gdy program ksi\xEAgowy sko\xF1"
                             "czy zapisywanie. Nic "
                             "nie zapisano");
        EXPECT_EQ(writer.writes, reader.reads);
    }
}

}  // namespace
}  // namespace txrv
