// Faults of an office day, through txrv-cli and through a statement run whose spreadsheet
// source lives on as the window's does: the office killed during a run, a statement that
// cannot be saved, a ledger held open for writing, and broken ledgers and entity files.
// Every child runs under a deadline: a hang fails the test instead of stalling the run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "office/libreoffice/libreoffice_source.h"
#include "office/libreoffice/office_documents.h"
#include "office/libreoffice/office_process.h"
#include "office/libreoffice/office_run_lock.h"
#include "statements/statement_run.h"
#include "statements/statements.h"
#include "support/scoped_env.h"
#include "support/small_disk.h"
#include "support/temp_folder.h"
#include "support/thrown_message.h"
#include "test_office.h"
#include "tools/ledger_writer.h"

namespace txrv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kCli = TXRV_BINARY_DIR "/cli/txrv-cli";
const fs::path kTemplates = TXRV_SOURCE_DIR "/templates";
const char* const kTemplateNames[] = {"KPiR-XRV.xls", "PiR-wPM.xls"};
const char* const kFirm = "Faulty2024";
// Starting an office may take long on a busy machine; every other run is quick.
constexpr auto kStartDeadline = 240s;
constexpr auto kRunDeadline = 60s;

std::vector<LedgerEntry> SampleEntries() {
    return {EntryOn("-07", "150124", 1000.5), EntryOn("-0 -20", "020124", 1200.25),
            EntryOn("-08", "100224", 200),    EntryOn("-0 -17", "290224", 300),
            EntryOn("-10", "120424", -250),   EntryOn("-07", "100624", 500)};
}

std::string Letters() {
    std::random_device device;
    std::uniform_int_distribution<int> letter(0, 25);
    std::string letters;
    for (int i = 0; i < 6; ++i) letters += static_cast<char>('a' + letter(device));
    return letters;
}

// An office of a test's own (stopping the shared one would hold up every other test): on a
// pipe of its own and with the deadline given, for the test's life; ended however the test
// ends, and let go on first when the test stopped its process group.
struct OwnOffice {
    OwnOffice(const std::string& pipeSuffix, const char* timeout)
        : pipe("TXRV_OFFICE_PIPE", office::OfficePipeName() + pipeSuffix),
          deadline("TXRV_OFFICE_TIMEOUT", timeout) {}
    ~OwnOffice() {
        if (group > 1) kill(-group, SIGCONT);
        KillOffice();
    }
    const ScopedEnv pipe;
    const ScopedEnv deadline;
    pid_t group = 0;
};

class OfficeFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = MakeTempFolder("txrv-faults-");
        for (const char* name : kTemplateNames) fs::copy_file(kTemplates / name, dir_ / name);
        // Apart from any other test's statements in the shared office, where open workbooks
        // are found by name.
        suffix_ = Letters();
        firm_ = dir_ / kFirm;
        fs::create_directory(firm_);
        std::ofstream(firm_ / "Podmiot1.TXT", std::ios::binary)
            << "[Podmiot]\r\nNIP    =526-000-12-34\r\nPNa    =Faulty " << suffix_ << "\r\n";
        ledger_ = firm_ / "KSIEGA.DFX";
        WriteLedger(ledger_, SampleEntries());
        unchanged_ = Snapshot();
    }

    void TearDown() override {
        EXPECT_EQ(Snapshot(), unchanged_) << "the ledger or a template changed";
        try {
            office::CloseWorkbooksIn(dir_.string());
        } catch (const std::exception&) {
        }
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // The bytes that no run may change: the ledger and both templates.
    std::vector<std::string> Snapshot() const {
        std::vector<std::string> bytes{ReadBytes(ledger_)};
        for (const char* name : kTemplateNames) bytes.push_back(ReadBytes(dir_ / name));
        return bytes;
    }

    // A second working directory with the same firm, ledger and names, under another NIP.
    fs::path OtherFolder(const std::string& nip) const {
        const fs::path other = dir_ / "drugie-biuro";
        fs::create_directories(other / kFirm);
        for (const char* name : kTemplateNames) fs::copy_file(kTemplates / name, other / name);
        fs::copy_file(ledger_, other / kFirm / "KSIEGA.DFX");
        std::ofstream(other / kFirm / "Podmiot1.TXT", std::ios::binary)
            << "[Podmiot]\r\nNIP    =" << nip << "\r\nPNa    =Faulty " << suffix_ << "\r\n";
        return other;
    }

    std::string TaxBook() const { return "KPiR-2024-Faulty-" + suffix_ + ".xls"; }
    std::string Revenue() const { return "PiR-2024-Faulty-" + suffix_ + ".xls"; }

    std::vector<std::string> FillArguments(const std::string& statement,
                                           std::vector<std::string> more = {}) const {
        std::vector<std::string> arguments{"fill", "--firm", kFirm, "--statement", statement};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }

    // Fills the revenue statement once, which starts an office on the pipe now set, and
    // hands that office to `own`; own.group stays 0 when none started.
    void StartOwnOffice(OwnOffice& own) const {
        ASSERT_EQ(Cli(FillArguments(Revenue())).exitCode, 0);
        const auto office = OfficeOnPipe();
        ASSERT_TRUE(office);
        own.group = getpgid(*office);
    }

    ChildResult Cli(const std::vector<std::string>& arguments,
                    std::chrono::seconds deadline = kStartDeadline) const {
        return RunWithDeadline(dir_, kCli, arguments, deadline);
    }

    fs::path dir_;
    fs::path firm_;
    fs::path ledger_;
    std::string suffix_;
    std::vector<std::string> unchanged_;
};

void ExpectEndedCleanly(const ChildResult& result) {
    EXPECT_FALSE(result.timedOut) << "still running at the deadline";
    EXPECT_EQ(result.signal, 0) << "ended by signal " << result.signal << "\n" << result.err;
}

TEST_F(OfficeFaults, OfficeKilledDuringCliRunEndsItWithAMessageAndTheNextRunStartsANewOne) {
    ASSERT_TRUE(OfficeBelongsToFixture()) << "the office on the test pipe is not the fixture's";
    const OfficeRestorer restorer;
    // A ledger long enough to be caught open: the run is stopped at the reading of the
    // ledger, after it has reached the office and written the header, and the office is
    // killed just there. Its tail is sparse zero records, dated before every month.
    const fs::path ledger = fs::canonical(firm_) / "DUZY.DFX";
    WriteLedger(ledger, SampleEntries());
    fs::resize_file(ledger, 250u * 4'000'000u);
    Child child(dir_, kCli, FillArguments(TaxBook(), {"--ledger", "DUZY.DFX"}));
    ASSERT_TRUE(StopWhenOpen(ledger, child, kStartDeadline))
        << "txrv-cli ended before reading the ledger:\n"
        << child.Wait(1s).err;
    ASSERT_TRUE(KillOffice());
    kill(child.Pid(), SIGCONT);

    const ChildResult killed = child.Wait(kRunDeadline);
    ExpectEndedCleanly(killed);
    EXPECT_NE(killed.exitCode, 0);
    EXPECT_NE(killed.err.find("LibreOffice"), std::string::npos) << killed.err;
    std::printf("txrv-cli said: %s", killed.err.c_str());
    EXPECT_FALSE(fs::exists(dir_ / TaxBook()));

    // The next run finds no office and starts one.
    const ChildResult next = Cli(FillArguments(TaxBook()));
    ExpectEndedCleanly(next);
    ASSERT_EQ(next.exitCode, 0) << next.err;
    EXPECT_TRUE(next.out.ends_with("/" + TaxBook() + "\n")) << next.out;
    EXPECT_GT(fs::file_size(dir_ / TaxBook()), 0u);
}

// A statement run of the test firm, as the window would hand it over.
statements::StatementRequest FirmRequest(const std::string& statement, const std::string& entity) {
    statements::StatementRequest request;
    request.firm = kFirm;
    request.firmFolder = kFirm;
    request.ledgerFile = "KSIEGA.DFX";
    request.statementName = statement;
    request.statementYear = 2024;
    request.entityName = entity;
    request.entityNip = "526-000-12-34";
    return request;
}

// The window keeps one spreadsheet source for its whole life: a run after the office died
// must get a new office through it, not the dead connection.
TEST_F(OfficeFaults, OfficeKilledDuringRunOfAKeptSourceAndTheNextRunOfItStartsANewOne) {
    ASSERT_TRUE(OfficeBelongsToFixture()) << "the office on the test pipe is not the fixture's";
    const OfficeRestorer restorer;
    const fs::path previous = fs::current_path();
    fs::current_path(dir_);
    const auto source = office::MakeLibreOfficeSource();
    const statements::StatementRequest request = FirmRequest(Revenue(), "Faulty " + suffix_);
    std::vector<std::string> messages;
    const auto showStatus = [&](const std::string& message) { messages.push_back(message); };

    // A first run over the source, as a window does before anything goes wrong.
    EXPECT_EQ(statements::RunStatement(*source, request, showStatus).ending,
              statements::StatementOutcome::Ending::Saved);

    statements::StatementWriters killing{
        [](office::Application& app, const statements::StatementContext& context) {
            KillOffice();
            statements::WriteRevenueSheet(app, context);
        },
        statements::WriteTaxBookSheet};
    const std::string failure = testing::ThrownMessage<office::SpreadsheetError>(
        [&] { statements::RunStatement(*source, request, showStatus, killing); });
    EXPECT_NE(failure.find("LibreOffice"), std::string::npos) << failure;
    std::printf("the run said: %s\n", failure.c_str());

    const statements::StatementOutcome next =
        statements::RunStatement(*source, request, showStatus);
    EXPECT_EQ(next.ending, statements::StatementOutcome::Ending::Saved);
    EXPECT_TRUE(messages.empty()) << messages.front();
    fs::current_path(previous);
}

TEST_F(OfficeFaults, StatementThatCannotBeSavedIsReportedAndTheNextRunSavesIt) {
    // CI runs as root, where permissions stop nothing: a folder stands where the file goes.
    // It is refused before the office is contacted.
    for (const std::string& statement : {TaxBook(), Revenue()}) {
        SCOPED_TRACE(statement);
        fs::create_directory(dir_ / statement);
        const ChildResult blocked = Cli(FillArguments(statement));
        ExpectEndedCleanly(blocked);
        EXPECT_NE(blocked.exitCode, 0);
        EXPECT_NE(blocked.err.find(statement + "\" nie jest zwyk\xC5\x82ym plikiem"),
                  std::string::npos)
            << blocked.err;
        EXPECT_TRUE(fs::is_empty(dir_ / statement));

        fs::remove(dir_ / statement);
        const ChildResult next = Cli(FillArguments(statement));
        ExpectEndedCleanly(next);
        EXPECT_EQ(next.exitCode, 0) << next.err;
        EXPECT_TRUE(fs::is_regular_file(dir_ / statement));
    }
}

// Every file below the folder with its size, names relative to it.
std::map<std::string, std::uintmax_t> Listing(const fs::path& folder) {
    std::map<std::string, std::uintmax_t> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        files[entry.path().lexically_relative(folder).string()] =
            entry.is_regular_file() ? entry.file_size() : 0;
    }
    return files;
}

// A working directory on a disk that is full or read-only: a fill and an overview workbook say
// so, as a bookkeeper reads it, before the office opens anything, and leave nothing behind. On
// the same disk with room, the fill saves.
TEST_F(OfficeFaults, FullOrReadOnlyDiskIsSaidSoAndNothingIsLeftBehind) {
    const std::string noRoom = "no space left on the disk; make room on it, then run again";
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        const char* disk;  // "full", "read-only" or "room"
    } cases[] = {
        {"fill, full", FillArguments(TaxBook()), "full"},
        {"overview, full", {"overview", "--workbook", "Przeglad.xls"}, "full"},
        {"fill, read-only", FillArguments(Revenue()), "read-only"},
        {"fill, room", FillArguments(TaxBook()), "room"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SmallDisk disk(1 << 20);
        if (!disk.Mounted()) {
            GTEST_SKIP() << "no tmpfs can be mounted here (it needs root)";
        }
        const fs::path work = disk.Path();
        for (const char* name : kTemplateNames) fs::copy_file(dir_ / name, work / name);
        fs::copy(firm_, work / kFirm, fs::copy_options::recursive);
        const std::string kind = c.disk;
        if (kind == "full") disk.FillLeaving(0);
        if (kind == "read-only") {
            ASSERT_TRUE(disk.MakeReadOnly());
        }
        const auto before = Listing(work);

        // What the child writes out is kept off the disk under test.
        std::vector<std::string> arguments{"-C", work.string(), kCli.string()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ChildResult result = RunWithDeadline(dir_, "/usr/bin/env", arguments, kStartDeadline);
        ExpectEndedCleanly(result);
        if (kind == "room") {
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_TRUE(fs::is_regular_file(work / TaxBook()));
            continue;
        }
        EXPECT_NE(result.exitCode, 0);
        const std::string says = kind == "full"
                                     ? noRoom
                                     : "no permission to write in the folder " + work.string() +
                                           "; run where you may write, or ask for the permission";
        EXPECT_NE(result.err.find(says), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("LibreOffice"), std::string::npos) << result.err;
        EXPECT_EQ(Listing(work), before);
    }
}

// The office's own save running out of space (the office names it otherwise each time: no
// access on a disk full to the last byte, a failed export with a little room left): said as a
// full disk, not in the office's terms, and nothing of the save is left on the disk (no
// temporary file, no lock file).
TEST_F(OfficeFaults, SaveThatRunsOutOfSpaceSaysSoAndLeavesNothing) {
    const auto app = office::MakeLibreOfficeSource()->ObtainRunning();
    ASSERT_TRUE(app);
    for (const std::size_t left : {0, 4096}) {
        SCOPED_TRACE(left);
        const SmallDisk disk(1 << 20);
        if (!disk.Mounted()) {
            GTEST_SKIP() << "no tmpfs can be mounted here (it needs root)";
        }
        const auto workbook = app->GetWorkbooks()->Open(dir_ / "KPiR-XRV.xls");
        disk.FillLeaving(left);
        const auto before = Listing(disk.Path());
        const std::string message = ThrownMessage<office::SpreadsheetError>(
            [&] { workbook->SaveAs(disk.Path() / TaxBook()); });
        workbook->Close();
        EXPECT_EQ(message, "no space left on the disk; make room on it, then run again");
        EXPECT_EQ(Listing(disk.Path()), before);
    }
}

// Sets or clears the file's immutable flag, which stops root too; false where the file
// system or the process cannot.
bool SetImmutable(const fs::path& file, bool immutable) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}

// The office's own save fails (the statement is open in the office, its file immutable):
// the caption says so, the file keeps its bytes, and once it can be written the next run
// saves it.
// Opens the statement in the office as the user has it open there (a headless office closes
// what a run opened once it is saved).
void OpenAsTheUser(const fs::path& file) {
    const auto app = office::MakeLibreOfficeSource()->ObtainRunning();
    app->GetWorkbooks()->Open(file);
}

TEST_F(OfficeFaults, SaveRefusedByTheOfficeIsReportedAndTheNextRunSaves) {
    const fs::path previous = fs::current_path();
    fs::current_path(dir_);
    const auto source = office::MakeLibreOfficeSource();
    const statements::StatementRequest request = FirmRequest(TaxBook(), "Faulty " + suffix_);
    std::vector<std::string> messages;
    const auto showStatus = [&](const std::string& message) { messages.push_back(message); };
    EXPECT_EQ(statements::RunStatement(*source, request, showStatus).ending,
              statements::StatementOutcome::Ending::Saved);
    const fs::path file = dir_ / TaxBook();
    // Open in the office, as a desktop's office keeps it after Go.
    OpenAsTheUser(file);

    const std::string saved = ReadBytes(file);
    if (!SetImmutable(file, true)) {
        fs::current_path(previous);
        GTEST_SKIP() << "no immutable files here";
    }
    const statements::StatementOutcome refused =
        statements::RunStatement(*source, request, showStatus);
    SetImmutable(file, false);
    EXPECT_EQ(refused.ending, statements::StatementOutcome::Ending::Reported);
    // The caption carries the office's own reason after the system's text.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with(TaxBook() + " nie zapisany: ")) << messages[0];
    EXPECT_EQ(ReadBytes(file), saved);

    EXPECT_EQ(statements::RunStatement(*source, request, showStatus).ending,
              statements::StatementOutcome::Ending::Saved);
    fs::current_path(previous);
}

TEST_F(OfficeFaults, LedgerHeldOpenForWritingByAnotherProgramIsRead) {
    const ChildResult before = Cli({"totals", "--firm", kFirm, "--json"}, kRunDeadline);
    ASSERT_EQ(before.exitCode, 0) << before.err;

    // The bookkeeping program has it open for writing and locked every way it can be.
    const int held = open(ledger_.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(held, F_SETLK, &lock), 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    const ChildResult totals = Cli({"totals", "--firm", kFirm, "--json"}, kRunDeadline);
    ExpectEndedCleanly(totals);
    EXPECT_EQ(totals.exitCode, 0) << totals.err;
    EXPECT_EQ(totals.out, before.out);
    for (const std::string& statement : {TaxBook(), Revenue()}) {
        const ChildResult filled = Cli(FillArguments(statement));
        ExpectEndedCleanly(filled);
        EXPECT_EQ(filled.exitCode, 0) << filled.err;
        EXPECT_TRUE(fs::is_regular_file(dir_ / statement)) << statement;
    }
    close(held);
}

// A ledger or entity file as no bookkeeping program should leave it.
struct BrokenInput {
    const char* name;
    std::function<void(const fs::path& firm)> make;
    // The message of a run that must fail; nullptr: the fill must succeed.
    const char* failure;
};

std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

const BrokenInput kBrokenInputs[] = {
    {"empty ledger", [](const fs::path& firm) { WriteFile(firm / "KSIEGA.DFX", ""); },
     "Read beyond end of file"},
    {"ledger cut inside its last record",
     [](const fs::path& firm) {
         LedgerWriter writer(firm / "KSIEGA.DFX");
         for (const LedgerEntry& entry : SampleEntries()) writer.Write(entry);
         writer.WriteRaw(EncodeRecord(EntryOn("-07", "010324", 7)).substr(0, 100));
         writer.Close();
     },
     "Read beyond end of file"},
    {"ledger of one byte", [](const fs::path& firm) { WriteFile(firm / "KSIEGA.DFX", "x"); },
     "Read beyond end of file"},
    {"code length above 25",
     [](const fs::path& firm) {
         std::string records;
         for (const LedgerEntry& entry : SampleEntries()) {
             std::string record = EncodeRecord(entry);
             record[0] = static_cast<char>(0xFF);
             records += record;
         }
         WriteFile(firm / "KSIEGA.DFX", records);
     },
     nullptr},
    {"amounts of infinity and NaN in counted columns",
     [](const fs::path& firm) {
         WriteLedger(firm / "KSIEGA.DFX",
                     {EntryOn("-07", "150124", std::numeric_limits<long double>::infinity()),
                      EntryOn("-0 -20", "020324", std::numeric_limits<long double>::quiet_NaN()),
                      EntryOn("-08", "100224", -std::numeric_limits<long double>::infinity())});
     },
     // The record is named: 0 in the tax book, 1 in the revenue register.
     "(licz\xC4\x85"
     "c od 0) ma kwot\xC4\x99"},
    {"ledger of random bytes",
     [](const fs::path& firm) { WriteFile(firm / "KSIEGA.DFX", RandomBytes(250 * 400, 7)); },
     nullptr},
    {"entity file with a line of a megabyte",
     [](const fs::path& firm) {
         WriteFile(firm / "Podmiot1.TXT",
                   "NIP    =526-000-12-34\r\nPNa    =" + std::string(1 << 20, 'A') + "\r\n");
     },
     nullptr},
    {"entity file of NUL, Ctrl-Z and lone CR",
     [](const fs::path& firm) {
         WriteFile(firm / "Podmiot1.TXT", std::string("NIP\0\0=1\rPNa    =Ab\0c\r\r\r\x1A"
                                                      "PNa=after",
                                                      34));
     },
     nullptr},
    {"entity file of random bytes",
     [](const fs::path& firm) { WriteFile(firm / "Podmiot1.TXT", RandomBytes(200000, 11)); },
     nullptr},
};

TEST_F(OfficeFaults, BrokenLedgersAndEntityFilesGiveAMessageOrAStatementNeverACrash) {
    for (const BrokenInput& input : kBrokenInputs) {
        SCOPED_TRACE(input.name);
        input.make(firm_);
        const std::string broken = ReadBytes(ledger_) + ReadBytes(firm_ / "Podmiot1.TXT");
        const std::string statement = TaxBook();
        const std::vector<std::vector<std::string>> commands = {
            {"firms"},
            {"firms", "--json"},
            {"totals", "--firm", kFirm},
            {"totals", "--firm", kFirm, "--kind", "pir", "--json"},
        };
        for (const auto& command : commands) {
            SCOPED_TRACE(command[0] + " " + command.back());
            const ChildResult result = Cli(command, kRunDeadline);
            ExpectEndedCleanly(result);
            if (result.exitCode != 0) {
                EXPECT_FALSE(result.err.empty());
            }
        }
        for (const std::string& kind : {TaxBook(), Revenue()}) {
            SCOPED_TRACE(kind);
            const ChildResult filled =
                Cli(FillArguments(kind, {"--ledger", "KSIEGA.DFX"}), kStartDeadline);
            ExpectEndedCleanly(filled);
            if (input.failure) {
                EXPECT_NE(filled.exitCode, 0);
                EXPECT_NE(filled.err.find(input.failure), std::string::npos) << filled.err;
                EXPECT_FALSE(fs::exists(dir_ / kind));
            } else {
                EXPECT_EQ(filled.exitCode, 0) << filled.err;
                EXPECT_TRUE(fs::is_regular_file(dir_ / kind));
            }
            std::error_code ignored;
            fs::remove(dir_ / kind, ignored);
        }
        EXPECT_EQ(ReadBytes(ledger_) + ReadBytes(firm_ / "Podmiot1.TXT"), broken)
            << "a run changed the ledger or the entity file";
        // Workbooks a failed run left open must not be taken by the next case.
        office::CloseWorkbooksIn(dir_.string());
        // The next case starts from the sound files.
        WriteLedger(ledger_, SampleEntries());
        std::ofstream(firm_ / "Podmiot1.TXT", std::ios::binary | std::ios::trunc)
            << "[Podmiot]\r\nNIP    =526-000-12-34\r\nPNa    =Faulty " << suffix_ << "\r\n";
    }
}

// ---- The office as a neighbour: what one run, folder or office leaves must not leak ----

// A cell no statement fills, for a note the user typed.
constexpr int kNoteRow = 200;

// The text of a cell of a saved workbook, read back through the test office.
std::string CellText(const fs::path& file, int row, int column) {
    const auto app = office::MakeLibreOfficeSource()->ObtainRunning();
    const auto book = app->GetWorkbooks()->OpenReadOnly(file);
    book->Activate();
    const std::string text = app->Cells(row, column)->Value();
    book->Close();
    return text;
}

// Types a note into a saved workbook and saves it, as a user would.
void PutNote(const fs::path& file, const std::string& note) {
    const auto app = office::MakeLibreOfficeSource()->ObtainRunning();
    const auto book = app->GetWorkbooks()->Open(file);
    book->Activate();
    app->SetCell(kNoteRow, 1, office::CellValue::Text(note));
    book->SaveAs(file);
    book->Close();
}

// A run of the kept source in the working directory, as the window makes it: with an office
// the user sees, what it opens stays open when it succeeds. The caption message, if any, goes
// to status.
statements::StatementOutcome RunInWindow(const fs::path& workDir,
                                         statements::StatementRequest request,
                                         const statements::StatementWriters& writers,
                                         std::string* status = nullptr) {
    const fs::path previous = fs::current_path();
    fs::current_path(workDir);
    const auto source = office::MakeLibreOfficeSource();
    statements::StatementOutcome outcome;
    try {
        outcome = statements::RunStatement(
            *source, request,
            [&](const std::string& message) {
                if (status) *status = message;
            },
            writers);
    } catch (...) {
        fs::current_path(previous);
        throw;
    }
    fs::current_path(previous);
    return outcome;
}

const statements::StatementWriters kLayouts{statements::WriteRevenueSheet,
                                            statements::WriteTaxBookSheet};

// The NIP of a saved statement: B3 of a tax book, P3 of a revenue register.
std::string NipOf(const fs::path& statement) {
    const bool revenue = statement.filename().string().starts_with("PiR");
    return CellText(statement, 3, revenue ? 16 : 2);
}

TEST_F(OfficeFaults, SameFirmInAnotherFolderKeepsThatFoldersStatement) {
    const fs::path other = OtherFolder("111-222-33-44");
    ASSERT_EQ(RunWithDeadline(other, kCli, FillArguments(Revenue()), kStartDeadline).exitCode, 0);
    PutNote(other / Revenue(), "note of the other folder");

    // This folder's statement of the same name stays open, as the window leaves it.
    ASSERT_EQ(RunInWindow(dir_, FirmRequest(Revenue(), "Faulty " + suffix_), kLayouts).ending,
              statements::StatementOutcome::Ending::Saved);

    const ChildResult run = RunWithDeadline(other, kCli, FillArguments(Revenue()), kRunDeadline);
    ExpectEndedCleanly(run);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(CellText(other / Revenue(), kNoteRow, 1), "note of the other folder");
    EXPECT_EQ(NipOf(other / Revenue()), "NIP: 111-222-33-44");
    EXPECT_EQ(NipOf(dir_ / Revenue()), "NIP: 526-000-12-34");
}

// Two folders filled at once, with statements of the same names: each keeps its own NIP.
TEST_F(OfficeFaults, TwoFoldersFilledAtOnceDoNotMix) {
    const fs::path other = OtherFolder("111-222-33-44");
    const std::vector<std::string> all{"fill", "--all", "--kind", "both"};
    Child here(dir_, kCli, all);
    Child there(other, kCli, all);
    const ChildResult hereDone = here.Wait(kStartDeadline);
    const ChildResult thereDone = there.Wait(kStartDeadline);
    ASSERT_EQ(hereDone.exitCode, 0) << hereDone.out << hereDone.err;
    ASSERT_EQ(thereDone.exitCode, 0) << thereDone.out << thereDone.err;
    int statements = 0;
    for (const auto& [folder, nip] :
         {std::pair{dir_, "NIP: 526-000-12-34"}, std::pair{other, "NIP: 111-222-33-44"}}) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() != ".xls" || name == kTemplateNames[0] ||
                name == kTemplateNames[1]) {
                continue;
            }
            SCOPED_TRACE(entry.path().string());
            EXPECT_EQ(NipOf(entry.path()), nip);
            ++statements;
        }
    }
    EXPECT_EQ(statements, 4);
}

// A batch with one template gone: each kind needs its own template only, and the statements
// of the kind whose template is missing say so, with where ours are.
TEST_F(OfficeFaults, FillAllWithOneTemplateGoneFillsTheOtherKind) {
    for (const int gone : {0, 1}) {
        SCOPED_TRACE(kTemplateNames[gone]);
        fs::remove(dir_ / kTemplateNames[gone]);
        const ChildResult run = Cli({"fill", "--all", "--kind", "both"});
        fs::copy_file(kTemplates / kTemplateNames[gone], dir_ / kTemplateNames[gone]);
        ExpectEndedCleanly(run);
        EXPECT_NE(run.exitCode, 0);
        const std::string missing = std::string("there is no template ") + kTemplateNames[gone];
        EXPECT_NE(run.out.find(missing), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find(std::string("there is no template ") + kTemplateNames[1 - gone]),
                  std::string::npos)
            << run.out;
        const std::string other = gone == 0 ? Revenue() : TaxBook();
        const std::string notMade = gone == 0 ? TaxBook() : Revenue();
        EXPECT_TRUE(fs::is_regular_file(dir_ / other));
        EXPECT_FALSE(fs::exists(dir_ / notMade));
        fs::remove(dir_ / other);
    }
}

TEST_F(OfficeFaults, FileChangedOnDiskBetweenTwoFillsKeepsTheChange) {
    ASSERT_EQ(Cli(FillArguments(Revenue())).exitCode, 0);
    PutNote(dir_ / Revenue(), "typed between two fills");
    const ChildResult again = Cli(FillArguments(Revenue()), kRunDeadline);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(CellText(dir_ / Revenue(), kNoteRow, 1), "typed between two fills");
}

// With an office the user sees, the statement stays open after a run; when its file is then
// replaced on disk, the next run must not save the stale copy over it.
TEST_F(OfficeFaults, StatementReplacedOnDiskWhileOpenIsNotOverwritten) {
    const auto request = FirmRequest(Revenue(), "Faulty " + suffix_);
    ASSERT_EQ(RunInWindow(dir_, request, kLayouts).ending,
              statements::StatementOutcome::Ending::Saved);
    OpenAsTheUser(dir_ / Revenue());  // as a desktop's office keeps it after Go
    const std::string theirs = ReadBytes(kTemplates / "PiR-wPM.xls");
    std::ofstream(dir_ / Revenue(), std::ios::binary | std::ios::trunc) << theirs;
    fs::last_write_time(dir_ / Revenue(), fs::file_time_type::clock::now() + 1h);

    std::string status;
    EXPECT_EQ(RunInWindow(dir_, request, kLayouts, &status).ending,
              statements::StatementOutcome::Ending::Reported);
    EXPECT_NE(status.find("changed on disk"), std::string::npos) << status;
    EXPECT_EQ(ReadBytes(dir_ / Revenue()), theirs);
}

// A revenue register that fails on its ledger after writing the title, then another firm's:
// the second starts from the template on disk, not from what the first left.
TEST_F(OfficeFaults, FailedRunLeavesNothingForTheNextFirm) {
    statements::StatementRequest broken = FirmRequest(Revenue(), "Faulty " + suffix_);
    broken.ledgerFile = "BRAK.DFX";
    EXPECT_THROW(RunInWindow(dir_, broken, kLayouts), std::exception);

    statements::StatementRequest next = FirmRequest("PiR-2023-Next-" + suffix_ + ".xls", "Next");
    next.statementYear = 2023;
    ASSERT_EQ(RunInWindow(dir_, next, kLayouts).ending,
              statements::StatementOutcome::Ending::Saved);
    const std::string title = CellText(dir_ / next.statementName, 1, 1);
    EXPECT_TRUE(title.ends_with(" 2023")) << title;
    EXPECT_EQ(title.find("2024"), std::string::npos) << title;
}

TEST_F(OfficeFaults, StatementLockedBySomeoneElseNamesThemAndIsLeftAlone) {
    ASSERT_EQ(Cli(FillArguments(Revenue())).exitCode, 0);
    const std::string saved = ReadBytes(dir_ / Revenue());
    const fs::path lock = dir_ / (".~lock." + Revenue() + "#");
    std::ofstream(lock, std::ios::binary)
        << "Jan Obcy,jobcy,biuro-2,15.12.2026 08:00,file:///home/jobcy;";

    const ChildResult locked = Cli(FillArguments(Revenue()), kRunDeadline);
    ExpectEndedCleanly(locked);
    EXPECT_NE(locked.exitCode, 0);
    EXPECT_NE(locked.err.find("in use by Jan Obcy (jobcy@biuro-2)"), std::string::npos)
        << locked.err;
    EXPECT_EQ(ReadBytes(dir_ / Revenue()), saved);
    EXPECT_EQ(office::CloseWorkbooksIn(dir_), 0) << "a read-only copy was left open";
    std::printf("txrv-cli said: %s", locked.err.c_str());

    fs::remove(lock);
    const ChildResult next = Cli(FillArguments(Revenue()), kRunDeadline);
    EXPECT_EQ(next.exitCode, 0) << next.err;
}

// A lock file that is no ordinary file, beside the statement or beside the template it would
// start from: a FIFO would keep the office waiting for good, a link would lead its writes
// elsewhere. The run ends with a message before the office is asked to open either.
TEST_F(OfficeFaults, LockFileThatIsNoOrdinaryFileEndsTheRunAndTheOfficeGoesOn) {
    ASSERT_EQ(Cli(FillArguments(Revenue())).exitCode, 0);
    const fs::path outside = dir_ / "outside.txt";
    std::ofstream(outside) << "not the office's";
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* said;
    } kinds[] = {
        {"FIFO", [](const fs::path& lock) { ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); },
         "is a FIFO (a channel between programs), not an ordinary file"},
        {"link", [&](const fs::path& lock) { fs::create_symlink(outside, lock); },
         "is a link to another place on the disk, not an ordinary file"},
        {"folder", [](const fs::path& lock) { fs::create_directory(lock); },
         "is a folder, not an ordinary file"},
    };
    for (const auto& kind : kinds) {
        // Beside the statement that exists, and beside the template of one that does not.
        for (const std::string& beside : {Revenue(), std::string(kTemplateNames[0])}) {
            SCOPED_TRACE(std::string(kind.what) + " beside " + beside);
            const fs::path lock = dir_ / (".~lock." + beside + "#");
            kind.make(lock);
            const std::string statement = beside == Revenue() ? Revenue() : TaxBook();
            const std::string before = ReadBytes(dir_ / Revenue());
            const ChildResult run = Cli(FillArguments(statement), kRunDeadline);
            ExpectEndedCleanly(run);
            EXPECT_NE(run.exitCode, 0);
            EXPECT_NE(run.err.find(".~lock." + beside + "# " + kind.said), std::string::npos)
                << run.err;
            if (kind.what == kinds[0].what) std::printf("txrv-cli said: %s", run.err.c_str());
            EXPECT_EQ(ReadBytes(dir_ / Revenue()), before);
            EXPECT_FALSE(fs::exists(dir_ / TaxBook()));
            EXPECT_EQ(ReadBytes(outside), "not the office's");
            EXPECT_EQ(office::CloseWorkbooksIn(dir_), 0) << "a document was left open";
            fs::remove(lock);
        }
    }
    const ChildResult next = Cli(FillArguments(TaxBook()), kRunDeadline);
    ExpectEndedCleanly(next);
    EXPECT_EQ(next.exitCode, 0) << next.err;
}

// Someone opens the statement while the office has it open since an earlier run: the save
// ends naming them, rather than asking the office to save anyway again and again, and the
// office answers the next run.
TEST_F(OfficeFaults, StatementLockedAfterItWasOpenedEndsTheSaveNamingTheHolder) {
    // One caught in that loop would hold up every other test.
    OwnOffice own("_locked", "30");
    StartOwnOffice(own);
    ASSERT_GT(own.group, 1);
    const auto request = FirmRequest(Revenue(), "Faulty " + suffix_);
    ASSERT_EQ(RunInWindow(dir_, request, kLayouts).ending,
              statements::StatementOutcome::Ending::Saved);
    OpenAsTheUser(dir_ / Revenue());  // the lock comes after the office opened it
    const std::string saved = ReadBytes(dir_ / Revenue());
    const fs::path lock = dir_ / (".~lock." + Revenue() + "#");
    std::ofstream(lock, std::ios::binary | std::ios::trunc)
        << "Jan Obcy,jobcy,biuro-2,15.12.2026 08:00,file:///home/jobcy;";

    std::string status;
    EXPECT_EQ(RunInWindow(dir_, request, kLayouts, &status).ending,
              statements::StatementOutcome::Ending::Reported);
    EXPECT_NE(status.find("in use by Jan Obcy (jobcy@biuro-2)"), std::string::npos) << status;
    std::printf("the run said: %s\n", status.c_str());
    EXPECT_EQ(ReadBytes(dir_ / Revenue()), saved);

    fs::remove(lock);
    const ChildResult next = Cli(FillArguments(TaxBook()), kRunDeadline);
    ExpectEndedCleanly(next);
    EXPECT_EQ(next.exitCode, 0) << next.err;
}

// A statement the office will not load says why: another office of the same user has it,
// its lock file is damaged, or a password protects it.
TEST_F(OfficeFaults, StatementTheOfficeWillNotLoadSaysWhy) {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    const std::string user = getpwuid(getuid())->pw_name;
    const fs::path lock = dir_ / (".~lock." + Revenue() + "#");
    const struct {
        const char* what;
        std::function<void()> make;
        const char* said;
    } cases[] = {
        {"held by another office of the same user",
         [&] {
             std::ofstream(lock, std::ios::binary | std::ios::trunc)
                 << "Ja," << user << "," << host << ",15.12.2026 08:00,file:///home/ja;";
         },
         "it is open in another LibreOffice of yours"},
        {"a damaged lock file",
         [&] { std::ofstream(lock, std::ios::binary | std::ios::trunc) << "\x01\x02;;,\n"; },
         "is damaged"},
        {"a workbook with a password",
         [&] { office::CreateEmptyWorkbook(dir_ / Revenue(), "tajne"); },
         "it is protected by a password"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Cli(FillArguments(Revenue())).exitCode, 0);
        c.make();
        const std::string before = ReadBytes(dir_ / Revenue());
        const ChildResult run = Cli(FillArguments(Revenue()), kRunDeadline);
        ExpectEndedCleanly(run);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        std::printf("txrv-cli said: %s", run.err.c_str());
        EXPECT_EQ(ReadBytes(dir_ / Revenue()), before);
        EXPECT_EQ(office::CloseWorkbooksIn(dir_), 0) << "a copy was left open";
        fs::remove(lock);
        fs::remove(dir_ / Revenue());
    }
}

TEST_F(OfficeFaults, TemplateThatIsNoWorkbookEndsTheRunAndStaysAsItIs) {
    const std::string workbook = ReadBytes(kTemplates / "PiR-wPM.xls");
    const struct {
        std::string what, bytes;
    } cases[] = {
        {"a text file", "Miesiac;Przychod\r\nstyczen;100\r\n"},
        {"a truncated workbook", workbook.substr(0, workbook.size() / 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(dir_ / "PiR-wPM.xls", std::ios::binary | std::ios::trunc) << c.bytes;
        unchanged_ = Snapshot();
        const ChildResult run = Cli(FillArguments(Revenue()), kRunDeadline);
        ExpectEndedCleanly(run);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find("Cannot open"), std::string::npos) << run.err;
        std::printf("txrv-cli said: %s", run.err.c_str());
        EXPECT_NE(run.err.find("PiR-wPM.xls"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(dir_ / Revenue()));
    }
}

// An office of ours that no run uses ends by itself (the program may have been removed
// meanwhile); one that a run holds goes on, however long the run takes.
TEST_F(OfficeFaults, OfficeNobodyUsesEndsByItselfAndOneInUseGoesOn) {
    const OwnOffice own("_idle", "30");
    const ScopedEnv idle("TXRV_OFFICE_IDLE", "2");
    const auto source = office::MakeLibreOfficeSource();
    pid_t office = 0;
    {
        const auto app = source->StartNew();
        office = office::ListeningOfficePid();
        ASSERT_GT(office, 0);
        std::this_thread::sleep_for(5s);  // past the idle limit, held all along
        EXPECT_EQ(office::ListeningOfficePid(), office);
        EXPECT_EQ(kill(office, 0), 0);
    }
    const auto until = std::chrono::steady_clock::now() + 120s;
    while (kill(office, 0) == 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_NE(kill(office, 0), 0) << "the office unused for its idle limit still runs";
    EXPECT_EQ(office::ListeningOfficePid(), 0);
}

// Started from a shell with umask 000, the office's pipe is still ours alone; one that others
// may open is refused before anything is asked of the office behind it.
TEST_F(OfficeFaults, OfficePipeIsPrivateWhateverTheUmask) {
    const OwnOffice own("_umask", "30");
    const mode_t before = umask(0);
    const ChildResult started = Cli(FillArguments(Revenue()));
    umask(before);
    ASSERT_EQ(started.exitCode, 0) << started.err;
    const fs::path socket =
        "/tmp/OSL_PIPE_" + std::to_string(getuid()) + "_" + office::OfficePipeName();
    struct stat info {};
    ASSERT_EQ(lstat(socket.c_str(), &info), 0) << socket;
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u) << std::oct << (info.st_mode & 07777);

    ASSERT_EQ(chmod(socket.c_str(), 0777), 0);
    const std::string savedBefore = ReadBytes(dir_ / Revenue());
    const ChildResult refused = Cli(FillArguments(Revenue()), kRunDeadline);
    ExpectEndedCleanly(refused);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.err.find("can be used by other users"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadBytes(dir_ / Revenue()), savedBefore);
}

mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The umask a process runs under, as the system shows it ("0022").
std::string UmaskOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("Umask:")) return line.substr(line.find_first_not_of(" \t", 6));
    }
    return "";
}

// What an office makes for every user of the computer (its shared extension cache, here
// redirected from the system's folder into the test's) stays readable to them whatever the
// umask of the user who started it, root above all; its pipe stays ours alone.
TEST_F(OfficeFaults, OfficeLeavesItsSharedFoldersReadableToOthersAndItsPipeOursAlone) {
    const struct {
        mode_t umask;
        mode_t folders;
        const char* office;  // the office's umask
    } cases[] = {
        {0000, 0755, "0022"},
        {0022, 0755, "0022"},
        {0027, 0750, "0027"},
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.umask);
        SCOPED_TRACE("umask " + name);
        const fs::path shared = dir_ / ("shared-" + name) / "cache";
        const ScopedEnv cache("UNO_SHARED_PACKAGES_CACHE", "file://" + shared.string());
        const ScopedEnv profile("TXRV_OFFICE_PROFILE", (dir_ / ("profile-" + name)).string());
        const OwnOffice own("_shared" + name, "30");
        const mode_t before = umask(c.umask);
        const ChildResult started =
            Cli(FillArguments("PiR-umask-" + name + "-" + suffix_ + ".xls"));
        umask(before);
        ASSERT_EQ(started.exitCode, 0) << started.err;
        for (const fs::path& folder : {shared, shared / "uno_packages"}) {
            EXPECT_EQ(ModeOf(folder), c.folders) << folder << " " << std::oct << ModeOf(folder);
        }
        const fs::path socket =
            "/tmp/OSL_PIPE_" + std::to_string(getuid()) + "_" + office::OfficePipeName();
        EXPECT_EQ(ModeOf(socket), 0700u) << std::oct << ModeOf(socket);
        const auto office = OfficeOnPipe();
        ASSERT_TRUE(office);
        EXPECT_EQ(UmaskOf(*office), c.office);
    }
}

// Started by cron or a service with none of the user's environment (env -i), a run saves a
// new statement whose name holds Polish letters, and the next run opens it from disk again.
TEST_F(OfficeFaults, RunWithoutALocaleSavesAndReopensAStatementWithPolishLetters) {
    const OwnOffice own("_nolocale", "30");
    const fs::path profile = dir_ / "profile";
    const fs::path firm = dir_ / "Lodzka2024";
    fs::create_directory(firm);
    fs::copy_file(ledger_, firm / "KSIEGA.DFX");
    // "Łódzka" in the Mazovia code page: Ł is 9C, ó is A2.
    std::ofstream(firm / "Podmiot1.TXT", std::ios::binary)
        << "[Podmiot]\r\nNIP    =526-000-12-34\r\nPNa    =\x9C\xA2"
           "dzka "
        << suffix_ << "\r\n";
    const fs::path statement = fs::canonical(dir_) / ("KPiR-2024-\xC5\x81\xC3\xB3"
                                                      "dzka-" +
                                                      suffix_ + ".xls");
    const char* path = std::getenv("PATH");
    const std::vector<std::string> bare = {
        "-i",
        "PATH=" + std::string(path ? path : "/usr/bin:/bin"),
        "HOME=" + dir_.string(),
        "TXRV_OFFICE_PIPE=" + office::OfficePipeName(),
        "TXRV_OFFICE_PROFILE=" + profile.string(),
        kCli.string(),
        "fill",
        "--firm",
        "Lodzka2024",
        "--kind",
        "kpir",
    };
    const ChildResult saved = RunWithDeadline(dir_, "/usr/bin/env", bare, kStartDeadline);
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(saved.out, statement.string() + "\n");
    ASSERT_TRUE(fs::is_regular_file(statement));

    // Whatever the office still holds open is closed: the next run opens the file on disk.
    office::CloseWorkbooksIn(dir_);
    const ChildResult reopened = RunWithDeadline(dir_, "/usr/bin/env", bare, kRunDeadline);
    ExpectEndedCleanly(reopened);
    ASSERT_EQ(reopened.exitCode, 0) << reopened.err;
    EXPECT_EQ(reopened.out, statement.string() + "\n");
}

// A run that has to wait for another run on the same office says so at once, and goes on
// once that one ends.
TEST_F(OfficeFaults, RunWaitingForAnotherSaysSoAndGoesOnWhenItEnds) {
    auto other = std::make_unique<office::OfficeRunLock>(std::chrono::milliseconds(0));
    Child waiting(dir_, kCli, FillArguments(Revenue()));
    std::this_thread::sleep_for(
        3s);  // long enough to be seen waiting; the result does not hang on it
    other.reset();
    const ChildResult run = waiting.Wait(kStartDeadline);
    ExpectEndedCleanly(run);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("txrv-cli: Waiting for another TXRV run to end"), std::string::npos)
        << run.err;
    EXPECT_TRUE(fs::is_regular_file(dir_ / Revenue()));
}

// Stopped (as a frozen office or one showing a dialog nobody sees): the run ends at the
// deadline with a message; once the office goes on, the next run works.
TEST_F(OfficeFaults, StoppedOfficeEndsTheRunInTimeAndTheNextRunWorksOnceItGoesOn) {
    OwnOffice stopper("_stopped", "5");
    StartOwnOffice(stopper);
    ASSERT_GT(stopper.group, 1);
    const auto office = OfficeOnPipe();
    ASSERT_EQ(kill(-stopper.group, SIGSTOP), 0);

    // Every run leaves a connection waiting in the stopped office's queue; once the queue
    // is full, connecting itself would wait for ever. Three deadlines only tell a hang.
    const auto bound = 3 * 5s;
    for (int run = 1; run <= 10; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const auto start = std::chrono::steady_clock::now();
        const ChildResult stopped = Cli(FillArguments(Revenue()), kRunDeadline);
        const auto took = std::chrono::steady_clock::now() - start;
        ExpectEndedCleanly(stopped);
        EXPECT_NE(stopped.exitCode, 0);
        EXPECT_NE(stopped.err.find("does not answer"), std::string::npos) << stopped.err;
        EXPECT_LT(took, bound);
        if (run == 1) std::printf("txrv-cli said: %s", stopped.err.c_str());
    }
    // check must not start a second office on the pipe and wait for that one as well.
    const auto start = std::chrono::steady_clock::now();
    const ChildResult checked =
        Cli({"check", "--firm", kFirm, "--statement", Revenue()}, kRunDeadline);
    const auto took = std::chrono::steady_clock::now() - start;
    ExpectEndedCleanly(checked);
    EXPECT_NE(checked.exitCode, 0);
    EXPECT_NE((checked.out + checked.err).find("does not answer"), std::string::npos)
        << checked.out << checked.err;
    EXPECT_LT(took, bound);
    EXPECT_EQ(OfficeOnPipe(), office) << "a second office was started";

    ASSERT_EQ(kill(-stopper.group, SIGCONT), 0);
    const ChildResult next = Cli(FillArguments(Revenue()), kRunDeadline);
    EXPECT_EQ(next.exitCode, 0) << next.err;
}

// The office stops after the sheet is written, before the save: the save is called off at
// the deadline and says so, the statement on disk keeps its bytes and nothing of the save is
// left beside it; once the office goes on, the next run saves.
TEST_F(OfficeFaults, SaveThatOverrunsIsCalledOffAndLeavesTheStatementAsItWas) {
    OwnOffice stopper("_slowsave", "3");
    StartOwnOffice(stopper);
    ASSERT_GT(stopper.group, 1);
    const std::string saved = ReadBytes(dir_ / Revenue());

    const statements::StatementWriters stopping{
        [&](office::Application& app, const statements::StatementContext& context) {
            statements::WriteRevenueSheet(app, context);
            kill(-stopper.group, SIGSTOP);
        },
        statements::WriteTaxBookSheet};
    const std::string failure = testing::ThrownMessage<office::OfficeNotAnswering>(
        [&] { RunInWindow(dir_, FirmRequest(Revenue(), "Faulty " + suffix_), stopping); });
    EXPECT_NE(failure.find("did not finish saving within 3 s"), std::string::npos) << failure;
    std::printf("the run said: %s\n", failure.c_str());
    EXPECT_EQ(ReadBytes(dir_ / Revenue()), saved);
    for (const auto& entry : fs::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(name.ends_with(".tmp")) << name << " left behind";
    }

    ASSERT_EQ(kill(-stopper.group, SIGCONT), 0);
    const ChildResult next = Cli(FillArguments(Revenue()), kRunDeadline);
    EXPECT_EQ(next.exitCode, 0) << next.err;
}

}  // namespace
}  // namespace txrv::testing
