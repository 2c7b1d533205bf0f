// `fill --all` over a pool of offices, through txrv-cli: the same statements as one office
// fills, a name that two firms propose, an office killed in the middle, Ctrl-C in the middle.
// The pool's offices are the suite's own (a pipe and profile of its own), ended at its end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "flat_ods.h"
#include "office/libreoffice/child_process.h"
#include "office/libreoffice/document_lock_state.h"
#include "office/libreoffice/libreoffice_source.h"
#include "office/libreoffice/office_documents.h"
#include "office/libreoffice/office_process.h"
#include "office/office_number.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "tools/ledger_writer.h"

namespace txrv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kCli = TXRV_BINARY_DIR "/cli/txrv-cli";
const fs::path kTemplates = TXRV_SOURCE_DIR "/templates";
// Starting two offices may take long on a busy machine.
constexpr auto kDeadline = 300s;

// A firm of the working directory: its folder, the name its entity file gives, and a figure
// that tells its statements apart.
struct SampleFirm {
    const char* folder;
    const char* name;
    long double amount;
};

// Two firms of one name propose one statement name: the first in order keeps it.
const SampleFirm kFirms[] = {
    {"Alfa2024", "Alfa", 1000.5},     {"Beta2024", "Beta", 2200.25}, {"Gamma2024", "Gamma", 310},
    {"GammaB2024", "Gamma", 4400.75}, {"Delta2024", "Delta", 50.5},  {"Eta2024", "Eta", 777},
};

class OfficePool : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        profiles_ = new fs::path(MakeTempFolder("txrv-pool-profiles-"));
    }

    // The suite's offices are ended with it; none is left for another test run.
    static void TearDownTestSuite() {
        {
            const SuiteOffices offices;
            for (int number : {0, 1}) {
                const office::OfficeNumberScope scope(number);
                if (const pid_t pid = office::ListeningOfficePid(); pid > 0) office::EndOffice(pid);
            }
        }
        std::error_code ignored;
        fs::remove_all(*profiles_, ignored);
        delete profiles_;
    }

    static std::string Pipe() { return "txrv_pool_test_" + std::to_string(getpid()); }

    // While it lives, calls go to the suite's offices, on its pipe and profiles.
    struct SuiteOffices {
        const ScopedEnv pipe{"TXRV_OFFICE_PIPE", Pipe()};
        const ScopedEnv profile{"TXRV_OFFICE_PROFILE", (*profiles_ / "office").string()};
    };

    // The suite's office of this thread's number, started when none runs yet.
    static std::unique_ptr<office::Application> SuiteApplication() {
        auto source = office::MakeLibreOfficeSource();
        try {
            return source->ObtainRunning();
        } catch (const office::SpreadsheetError&) {
            return source->StartNew();
        }
    }

    void SetUp() override { dir_ = MakeTempFolder("txrv-pool-"); }

    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // A working directory of the sample firms in `folder`, each with a ledger of its own.
    static void MakeWorkingDirectory(const fs::path& folder) {
        fs::create_directories(folder);
        for (const char* name : {"KPiR-XRV.xls", "PiR-wPM.xls"}) {
            fs::copy_file(kTemplates / name, folder / name);
        }
        for (const SampleFirm& firm : kFirms) {
            fs::create_directory(folder / firm.folder);
            std::ofstream(folder / firm.folder / "Podmiot1.TXT", std::ios::binary)
                << "[Podmiot]\r\nNIP    =526-000-12-34\r\nPNa    =" << firm.name << "\r\n";
            WriteLedger(folder / firm.folder / "KSIEGA.DFX",
                        {EntryOn("-07", "150124", firm.amount), EntryOn("-0 -20", "020324", 120),
                         EntryOn("-10", "120424", firm.amount / 4)});
        }
    }

    // txrv-cli with its arguments in the folder, on the suite's offices.
    static ChildResult Cli(const fs::path& folder, std::vector<std::string> arguments) {
        const SuiteOffices offices;
        return RunWithDeadline(folder, kCli, arguments, kDeadline);
    }

    static std::vector<std::string> FillAll(const char* offices) {
        return {"fill", "--all", "--kind", "both", "--offices", offices};
    }

    // The cells of every statement saved in the folder, read back from the files.
    static std::map<std::string, std::map<std::pair<int, int>, std::string>> Statements(
        const fs::path& folder) {
        const SuiteOffices offices;
        std::map<std::string, std::map<std::pair<int, int>, std::string>> statements;
        const fs::path readBack = folder / "read-back";
        fs::remove_all(readBack);
        fs::create_directories(readBack);
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || name.find("-2024-") == std::string::npos) continue;
            const fs::path copy = readBack / name;
            fs::copy_file(entry.path(), copy);
            const fs::path flat = readBack / (entry.path().stem().string() + ".fods");
            office::ExportWorkbook(copy, flat);
            for (const auto& [place, cell] : ReadFlatOds(flat).cells) {
                statements[name][place] = cell.type + ":" + std::to_string(cell.value) + ":" +
                                          cell.text + ":" + cell.formula;
            }
        }
        return statements;
    }

    // What a run printed, its folder's path taken out.
    static std::string Printed(const std::string& out, const fs::path& folder) {
        std::string printed = out;
        const std::string path = folder.string() + "/";
        for (std::size_t at; (at = printed.find(path)) != std::string::npos;) {
            printed.erase(at, path.size());
        }
        // The summary's time differs from run to run.
        printed.erase(printed.find(", czas"),
                      printed.find('\n', printed.find(", czas")) - printed.find(", czas"));
        return printed;
    }

    static fs::path* profiles_;
    fs::path dir_;
};

fs::path* OfficePool::profiles_ = nullptr;

// The offices of a pool copy one template side by side, again and again, and every copy opens.
TEST_F(OfficePool, OfficesCopyingOneTemplateAtOnceEachGetTheirCopy) {
    const SuiteOffices offices;
    const fs::path copied = dir_ / "PiR-wPM.xls";
    fs::copy_file(kTemplates / "PiR-wPM.xls", copied);
    int opened[2] = {0, 0};
    std::vector<std::thread> threads;
    for (int number : {0, 1}) {
        threads.emplace_back([&, number] {
            const office::OfficeNumberScope scope(number);
            try {
                const std::unique_ptr<office::Application> app = SuiteApplication();
                for (int i = 0; i < 100; ++i) {
                    app->GetWorkbooks()->OpenTemplate(copied)->Close();
                    ++opened[number];
                }
            } catch (const std::exception& e) {
                ADD_FAILURE() << "office " << number << ": " << e.what();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(opened[0], 100);
    EXPECT_EQ(opened[1], 100);
}

// Each office of the pool holds its own document for writes, side by side: what one office's
// thread writes or reads gives back nothing another office holds.
TEST_F(OfficePool, EachOfficeHoldsItsOwnDocumentForWritesWhateverTheOtherDoes) {
    const SuiteOffices offices;
    const office::DocumentLockState held{true, true, false};
    std::unique_ptr<office::Application> apps[2];
    // Runs the calls on a thread of the office of that number, as the pool does.
    const auto onOffice = [&](int number, const std::function<void()>& calls) {
        std::thread([&] {
            const office::OfficeNumberScope scope(number);
            try {
                calls();
            } catch (const std::exception& e) {
                ADD_FAILURE() << "office " << number << ": " << e.what();
            }
        }).join();
    };
    for (int number : {0, 1}) {
        onOffice(number, [&] {
            apps[number] = SuiteApplication();
            const fs::path file = dir_ / ("office" + std::to_string(number) + ".ods");
            office::CreateEmptyWorkbook(file);
            apps[number]->GetWorkbooks()->Open(file)->Activate();
            apps[number]->SetCell(1, 1, office::CellValue::Double(number + 0.5));
            EXPECT_EQ(office::LockStateOf(file), held);
        });
    }
    // Office 1 read a cell: its own writes are over, office 0 still holds its document.
    onOffice(1, [&] { EXPECT_EQ(apps[1]->Cells(1, 1)->Value(), "1.5"); });
    onOffice(0, [&] {
        EXPECT_EQ(office::LockStateOf(dir_ / "office0.ods"), held);
        EXPECT_EQ(apps[0]->Cells(1, 1)->Value(), "0.5");
        EXPECT_NE(office::LockStateOf(dir_ / "office0.ods"), held);
    });
    for (int number : {0, 1}) {
        onOffice(number, [&] {
            apps[number].reset();
            office::CloseWorkbooksIn(dir_);
        });
    }
}

TEST_F(OfficePool, TwoOfficesSaveWhatOneSavesAndTheFirstFirmKeepsANameTwoPropose) {
    MakeWorkingDirectory(dir_ / "one");
    MakeWorkingDirectory(dir_ / "two");
    const ChildResult one = Cli(dir_ / "one", FillAll("1"));
    const ChildResult two = Cli(dir_ / "two", FillAll("2"));
    ASSERT_FALSE(one.timedOut || two.timedOut);
    EXPECT_EQ(one.exitCode, 0) << one.out << one.err;
    EXPECT_EQ(two.exitCode, one.exitCode) << two.out << two.err;
    EXPECT_EQ(Printed(two.out, dir_ / "two"), Printed(one.out, dir_ / "one"));
    ASSERT_TRUE(fs::exists(dir_ / "one" / "PiR-2024-Gamma.xls"));

    const auto statements = Statements(dir_ / "one");
    EXPECT_EQ(statements.size(), 2 * std::size(kFirms));
    EXPECT_EQ(Statements(dir_ / "two"), statements);
    // The first firm of the name has it; the other's name has its folder.
    EXPECT_NE(one.out.find("Gamma2024  KPiR  zapisano " + (dir_ / "one").string() +
                           "/KPiR-2024-Gamma.xls"),
              std::string::npos)
        << one.out;
    EXPECT_NE(two.out.find("GammaB2024  KPiR  zapisano " + (dir_ / "two").string() +
                           "/KPiR-2024-Gamma-GammaB2024.xls"),
              std::string::npos)
        << two.out;
}

// The run lock files of the suite's offices 0 and 1: held by a run while it uses that office.
bool OfficeInUse(const fs::path& profile) {
    const int fd = open((profile / "txrv-run.lock").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return held;
}

TEST_F(OfficePool, OfficeKilledInTheMiddleEndsOnlyItsFirmAndTheNextRunWorks) {
    MakeWorkingDirectory(dir_);
    // A firm whose long ledger keeps its office waiting while the run reads it; its tail is
    // sparse zero records, dated before every month.
    const fs::path firm = fs::canonical(dir_) / "Zeta2024";
    fs::create_directory(firm);
    std::ofstream(firm / "Podmiot1.TXT", std::ios::binary)
        << "[Podmiot]\r\nNIP    =526-000-12-34\r\nPNa    =Zeta\r\n";
    const fs::path ledger = firm / "DUZY.DFX";
    WriteLedger(ledger, {EntryOn("-07", "150124", 10)});
    fs::resize_file(ledger, 250u * 8'000'000u);

    const fs::path profiles[] = {*profiles_ / "office", *profiles_ / "office_1"};
    std::optional<Child> child;
    {
        const ScopedEnv pipe("TXRV_OFFICE_PIPE", Pipe());
        const ScopedEnv profile("TXRV_OFFICE_PROFILE", profiles[0].string());
        child.emplace(dir_, kCli, FillAll("2"));
    }
    ASSERT_TRUE(StopWhenOpen(ledger, *child, kDeadline)) << child->Wait(1s).err;
    // Stopped while only the long ledger's firm holds an office: the other firms are done or
    // wait for it.
    int busy = -1;
    for (int attempt = 0; attempt < 500 && busy < 0; ++attempt) {
        const bool first = OfficeInUse(profiles[0]);
        const bool second = OfficeInUse(profiles[1]);
        if (first != second) {
            busy = first ? 0 : 1;
            break;
        }
        kill(child->Pid(), SIGCONT);
        std::this_thread::sleep_for(10ms);
        kill(child->Pid(), SIGSTOP);
    }
    ASSERT_GE(busy, 0) << "no moment when one office alone was in use";
    {
        const ScopedEnv pipe("TXRV_OFFICE_PIPE", Pipe());
        const ScopedEnv profile("TXRV_OFFICE_PROFILE", profiles[0].string());
        const office::OfficeNumberScope number(busy);
        const pid_t office = office::ListeningOfficePid();
        ASSERT_GT(office, 0);
        office::EndOffice(office);
    }
    kill(child->Pid(), SIGCONT);

    const ChildResult killed = child->Wait(kDeadline);
    ASSERT_FALSE(killed.timedOut);
    EXPECT_EQ(killed.exitCode, 1) << killed.out << killed.err;
    EXPECT_NE(killed.out.find("Zeta2024  KPiR  BŁĄD"), std::string::npos) << killed.out;
    // Its revenue register is filled on a new office in the killed one's place.
    EXPECT_NE(killed.out.find("Zapisano " + std::to_string(2 * std::size(kFirms) + 1) +
                              ", nie zapisano 1"),
              std::string::npos)
        << killed.out;

    const ChildResult next = Cli(dir_, FillAll("2"));
    EXPECT_EQ(next.exitCode, 0) << next.out << next.err;
}

TEST_F(OfficePool, CtrlCInTheMiddleFinishesTheStatementsBegunAndTheNextRunWorks) {
    MakeWorkingDirectory(dir_);
    std::optional<Child> child;
    {
        const SuiteOffices offices;
        child.emplace(dir_, kCli, FillAll("2"));
    }
    // Once the first statement is saved.
    const auto until = std::chrono::steady_clock::now() + kDeadline;
    while (!fs::exists(dir_ / "KPiR-2024-Alfa.xls") && child->Running() &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(5ms);
    }
    kill(child->Pid(), SIGINT);
    const ChildResult stopped = child->Wait(kDeadline);
    ASSERT_FALSE(stopped.timedOut);
    EXPECT_EQ(stopped.signal, 0);
    EXPECT_EQ(stopped.exitCode, 1) << stopped.out << stopped.err;
    // Each statement on disk is whole: every one reads back, and nothing else was left.
    std::size_t statements = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name == "KPiR-XRV.xls" || name == "PiR-wPM.xls" ||
            name.starts_with("child.")) {
            continue;
        }
        EXPECT_TRUE(name.ends_with(".xls") && name.find("-2024-") != std::string::npos) << name;
        ++statements;
    }
    EXPECT_EQ(Statements(dir_).size(), statements);
    EXPECT_LT(statements, 2 * std::size(kFirms)) << "the stop came after the run had ended";

    const ChildResult next = Cli(dir_, FillAll("2"));
    EXPECT_EQ(next.exitCode, 0) << next.out << next.err;
    EXPECT_EQ(Statements(dir_).size(), 2 * std::size(kFirms));
}

}  // namespace
}  // namespace txrv::testing
