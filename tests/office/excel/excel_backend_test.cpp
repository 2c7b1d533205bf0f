// The Excel backend against the stand-in automation object: in this apartment, in another
// apartment of this process and as a local server. The office contract first, then what is
// Excel's own. Texts in the tests are Windows-1250.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>
// (the other Windows headers need windows.h first)
#include <objbase.h>
#include <oleauto.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

#include "office/excel/dispatch_call.h"
#include "office/excel/excel_source.h"
#include "office/system_source.h"
#include "support/scoped_env.h"
#include "statements/statement_open.h"
#include "support/temp_folder.h"
#include "support/thrown_message.h"
#include "tests/office/contract/office_contract.h"
#include "tests/office/excel/stand_in.h"
#include "text/wide_text.h"

namespace txrv::office::testing {
namespace {

namespace fs = std::filesystem;
using excel::CallKind;
using excel::DispatchCall;
using excel::Variant;

// "Łódź" and a description with Polish letters, as Windows-1250 and wide.
const std::string kLodz =
    "\xA3\xF3"
    "d\x9F";
const std::wstring kRefusal = L"Nie mo\u017Cna zapisa\u0107 pliku \u201E\u0141\u00F3d\u017A\u201D";
// The literals are split before "d" because a hex escape takes in every hex digit that follows:
// "\xF3d" would be read as one escape, not as the letter and a "d".
const std::string kRefusal1250 =
    "Nie mo\xBFna zapisa\xE6 pliku \x84\xA3\xF3"
    "d\x9F\x94";

// Decides two things for a test: whether this process hosts the object, and on which thread, and
// whether the backend gets it as a running object or starts it as a server.
enum class Where { ThisApartment, OtherApartment, LocalServer };

std::string WhereName(const ::testing::TestParamInfo<Where>& info) {
    switch (info.param) {
        case Where::ThisApartment:
            return "ThisApartment";
        case Where::OtherApartment:
            return "OtherApartment";
        case Where::LocalServer:
            return "LocalServer";
    }
    // Reached just for a value outside the enum; a Where added without a case above would end here
    // with a name googletest does not accept.
    return "";
}

// Builds the path from the running test's own executable, so the result does not depend on the
// working directory the tests are started from.
fs::path Beside(const wchar_t* name) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(self).parent_path() / name;
}

// The variable belongs to the whole process and outlives the test that sets it. Tests that shorten
// it to 1 s put "20" back at their end, and the fixtures set it before they obtain an application.
void SetTimeout(const char* seconds) { _putenv_s("TXRV_OFFICE_TIMEOUT", seconds); }

// The stand-in offered in this process: its class and running object registered from a
// thread of the given apartment, which serves its calls.
class StandInHost {
  public:
    // With false the object is registered on the calling thread and lives in its apartment. With
    // true a new single-threaded apartment is made for it, and the constructor returns only once
    // that thread has registered, so a caller can look for the running object at once.
    explicit StandInHost(bool ownApartment) {
        if (!ownApartment) {
            Register();
            return;
        }
        // Taken before the thread starts: the thread cannot publish its id until the wait below
        // has let go of the mutex, so the notification cannot fall between the check and the wait.
        std::unique_lock lock(mutex_);
        thread_ = std::thread([this] {
            CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            Register();
            {
                // The id is published after Register(), so a non-zero threadId_ also means that
                // the running object and the stream are ready for the other thread.
                std::lock_guard ready(mutex_);
                threadId_ = GetCurrentThreadId();
                changed_.notify_all();
            }
            // Calls into a single-threaded apartment arrive as window messages, so without this
            // loop a call from the test's thread would wait without end. GetMessageW returns 0 for
            // WM_QUIT, which ends the loop.
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
            // Done on the thread that registered, and before CoUninitialize, as both the
            // registration and the marshalled reference belong to this apartment.
            Revoke();
            CoUninitialize();
        });
        changed_.wait(lock, [&] { return threadId_ != 0; });
    }
    // The object is withdrawn where it was registered: a hosting thread is told to quit and
    // revokes by itself, and the join holds the destructor until that is done; without a thread
    // the caller's own thread revokes.
    ~StandInHost() {
        if (thread_.joinable()) {
            PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
            thread_.join();
        } else {
            Revoke();
        }
    }

  private:
    // Three holders follow one another: the reference made here is released at the end, and from
    // then on the strong registration and the marshalled reference in the stream keep the object
    // alive.
    void Register() {
        IDispatch* application = NewStandInApplication();
        RegisterActiveObject(application, kStandInClsid, ACTIVEOBJECT_STRONG, &activeCookie_);
        CoMarshalInterThreadInterfaceInStream(IID_IDispatch, application, &forTheTest_);
        application->Release();
    }
    // A stream still here means that nobody took the object through Control(). The reference
    // marshalled into it has to be released first and the stream after it; releasing the stream
    // alone would leave the object alive and spoil the count in
    // EveryReferenceIsReleasedOnEveryWayOut.
    void Revoke() {
        RevokeActiveObject(activeCookie_, nullptr);
        if (forTheTest_) {
            CoReleaseMarshalData(forTheTest_);
            forTheTest_->Release();
        }
    }

  public:
    // The application object for the test's thread (once).
    IDispatch* Control() {
        // The reference handed back is the caller's to release. In the caller's apartment it is a
        // proxy when the object lives on the hosting thread.
        IDispatch* control = nullptr;
        CoGetInterfaceAndReleaseStream(forTheTest_, IID_IDispatch,
                                       reinterpret_cast<void**>(&control));
        // The call above has released the stream, successful or not, so the pointer is cleared to
        // keep Revoke() from releasing it a second time.
        forTheTest_ = nullptr;
        return control;
    }

  private:
    // Holds one marshalled reference from Register() until Control() or Revoke() takes it; null
    // before and after.
    IStream* forTheTest_ = nullptr;
    DWORD activeCookie_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Zero until the hosting thread has registered; afterwards it is the address for WM_QUIT. It
    // stays zero when the caller's own thread hosts the object.
    DWORD threadId_ = 0;
};

class ExcelBackendTest : public ::testing::TestWithParam<Where> {
  protected:
    // The order matters: the timeout is set before an application is obtained, the host stands
    // before ObtainRunning() looks for it, and the reset comes last because it needs control_.
    void SetUp() override {
        SetTimeout("20");
        if (GetParam() != Where::LocalServer) {
            host_ = std::make_unique<StandInHost>(GetParam() == Where::OtherApartment);
        }
        source_ = excel::MakeExcelSource(kStandInProgId);
        app_ = Obtain(*source_);
        // The same application object, for the controls: the local server's class gives
        // every caller the one of its world.
        if (host_) {
            // Uses up the one marshalled reference of the host, so a test of this fixture cannot
            // call host_->Control() again; it goes through control_.
            control_ = host_->Control();
        } else {
            // A failed assertion here leaves SetUp early, yet googletest still runs TearDown,
            // which is why TearDown checks control_ before releasing it.
            ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(kStandInClsid, nullptr, CLSCTX_LOCAL_SERVER,
                                                      IID_IDispatch,
                                                      reinterpret_cast<void**>(&control_)));
        }
        ASSERT_NE(control_, nullptr);
        // Needed above all for the local server, which lives on between tests and would otherwise
        // bring the workbooks and settings of the test before into this one.
        Control(L"StandInReset");
        // One counter for all tests of the process; together with the process id it gives every
        // test a folder of its own, also when two test processes run side by side.
        static int made = 0;
        folder_ =
            fs::temp_directory_path() / (L"txrv-excel-" + std::to_wstring(GetCurrentProcessId()) +
                                         L"-" + std::to_wstring(++made));
        fs::create_directories(folder_);
    }
    // Backend and control references go before the host, since with OtherApartment the thread that
    // serves their release ends in host_.reset(). The folder goes last, and an error in removing
    // it is ignored so that it does not fail a finished test.
    void TearDown() override {
        app_.reset();
        source_.reset();
        if (control_) control_->Release();
        host_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // The stand-in's application, as the run gets Excel: running, or started as a server.
    std::unique_ptr<Application> Obtain(ApplicationSource& source) {
        return GetParam() == Where::LocalServer ? source.StartNew() : source.ObtainRunning();
    }
    // A control call on the stand-in (see stand_in.h).
    Variant Control(const wchar_t* member, std::vector<Variant> arguments = {}) {
        // Goes straight to control_, not through app_, so neither the backend's deadline nor its
        // retries take part. Control calls leave no line in the log, as the exact call lists in
        // the tests show.
        return excel::Invoke(*control_,
                             DispatchCall{member, CallKind::Method, std::move(arguments)});
    }
    // The calls the stand-in took since last asked.
    std::vector<std::string> Calls() {
        // Asking also empties the log, so tests call this once and drop the result to forget their
        // preparations. The text is one call per line and is turned into Windows-1250 to compare
        // with the narrow literals; an empty log gives an empty vector.
        const Variant log = Control(L"StandInCalls");
        std::istringstream lines(WideToWindows1250(excel::WideOf(*log).value_or(L"")));
        std::vector<std::string> calls;
        for (std::string line; std::getline(lines, line);) calls.push_back(line);
        return calls;
    }
    // A workbook file in the test's folder, opened as someone before the run did.
    fs::path PutFile(const std::wstring& name, const MemoryWorkbook& book) {
        const fs::path file = folder_ / name;
        WriteBook(file, book);
        return file;
    }
    // Opens the file through the backend and makes it the active workbook, because the cell
    // members of Application carry no workbook. The log is emptied at the end, so a test sees its
    // own calls from the first one on.
    std::unique_ptr<Workbook> OpenFile(const std::wstring& name, const MemoryWorkbook& book) {
        auto workbook = app_->GetWorkbooks()->Open(PutFile(name, book));
        workbook->Activate();
        Calls();
        return workbook;
    }
    std::string Narrow(const fs::path& path) { return WideToWindows1250(path.wstring()); }

    std::unique_ptr<StandInHost> host_;
    std::unique_ptr<ApplicationSource> source_;
    std::unique_ptr<Application> app_;
    // An owned reference, released by hand in TearDown.
    IDispatch* control_ = nullptr;
    fs::path folder_;
};

INSTANTIATE_TEST_SUITE_P(Everywhere, ExcelBackendTest,
                         ::testing::Values(Where::ThisApartment, Where::OtherApartment,
                                           Where::LocalServer),
                         WhereName);

// The stand-in for the contract, reached as the run reaches Excel from where it is offered.
template <Where where>
class StandInOffice {
  public:
    // Follows the fixture's order of timeout, host, source and application, but keeps no control
    // pointer: the contract tests look at files and results, not at the call log.
    StandInOffice() : folder_(MakeTempFolder("txrv-excel-")) {
        SetTimeout("20");
        if (where != Where::LocalServer) {
            host_ = std::make_unique<StandInHost>(where == Where::OtherApartment);
        }
        source_ = excel::MakeExcelSource(kStandInProgId);
        if (where == Where::LocalServer) {
            app_ = source_->StartNew();
            // Needed here alone: in the other two cases the host has just made a new application,
            // while the server may still hold what an earlier test opened.
            ResetServer();
        } else {
            app_ = source_->ObtainRunning();
        }
    }
    // The application and its source let go while the host still serves calls; the folder is
    // removed once nothing of the office is left.
    ~StandInOffice() {
        app_.reset();
        source_.reset();
        host_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    Application& App() { return *app_; }
    fs::path PathOf(const std::string& name) { return folder_ / Windows1250ToWide(name); }
    fs::path PutWorkbook(const std::string& name) {
        // A blank workbook written to disk without the backend. The contract passes names in
        // Windows-1250, so PathOf widens them before they become part of a path.
        WriteBook(PathOf(name), MemoryWorkbook());
        return PathOf(name);
    }
    // Reads the saved file itself rather than asking the application, so it shows what reached the
    // disk.
    std::string SavedText(const fs::path& file, int row, int column) {
        return ReadBook(file).Text(row, column);
    }
    // Ticks of the file clock, good for comparing two stamps of a file and not for reading as a
    // date.
    std::int64_t Stamp(const fs::path& file) {
        return fs::last_write_time(file).time_since_epoch().count();
    }
    std::string Shown(const fs::path& file) { return WideToWindows1250(file.wstring()); }

  private:
    // The local server's world outlives a test: its workbooks are closed first.
    void ResetServer() {
        // A second reference to the server's one application, taken for this call and released
        // below. A server that cannot be reached throws, which stops the constructor before a
        // contract test runs against leftovers.
        IDispatch* control = nullptr;
        if (FAILED(CoCreateInstance(kStandInClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                    reinterpret_cast<void**>(&control)))) {
            throw std::runtime_error("the stand-in's local server does not answer");
        }
        excel::Invoke(*control, {L"StandInReset", CallKind::Method, {}});
        control->Release();
    }

    // Members are destroyed from the last to the first: application, source, host. That is the
    // order the destructor follows too, and it also holds when the constructor throws halfway.
    fs::path folder_;
    std::unique_ptr<StandInHost> host_;
    std::unique_ptr<ApplicationSource> source_;
    std::unique_ptr<Application> app_;
};

using StandInOffices =
    ::testing::Types<StandInOffice<Where::ThisApartment>, StandInOffice<Where::OtherApartment>,
                     StandInOffice<Where::LocalServer>>;
// Runs the shared contract once for each of the three offices; a contract test added in
// office_contract.h is picked up here without a change to this file.
INSTANTIATE_TYPED_TEST_SUITE_P(StandIn, OfficeContract, StandInOffices);
INSTANTIATE_TYPED_TEST_SUITE_P(StandIn, DiskOfficeContract, StandInOffices);

// Each member of the interface: the calls Excel gets, by name, argument order and type.
TEST_P(ExcelBackendTest, MembersAreCalledByNameWithTheirArgumentsInOrder) {
    // One action and the exact log it must leave. An extra read fails the case as much as a wrong
    // argument does, since every call is a round trip to another apartment or process.
    struct Case {
        const char* what;
        std::function<void(Application&)> act;
        std::vector<std::string> calls;
    };
    // In the log -1 is the automation value for true and "&BSTR" a string passed by reference.
    // EntireColumn shows up twice for AutoFit because the test asks for it once and AutoFit once
    // more. The number format is translated on its way: "# ##0,00" in the Polish notation leaves
    // as "#,##0.00".
    const std::vector<Case> cases = {
        {"visible",
         [](Application& app) { app.SetVisible(true); },
         {"Application.Visible put(BOOL:-1)"}},
        {"screen updating",
         [](Application& app) { app.SetScreenUpdating(true); },
         {"Application.ScreenUpdating put(BOOL:-1)"}},
        {"text cell",
         [](Application& app) { app.SetCell(2, 5, CellValue::Text(kLodz)); },
         {"Application.Cells read(I4:2,I4:5)", "Range.Value put(BSTR:" + kLodz + ")"}},
        {"text by reference",
         [](Application& app) { app.SetCell(7, 3, CellValue::TextByReference("ab")); },
         {"Application.Cells read(I4:7,I4:3)", "Range.Value put(&BSTR:ab)"}},
        {"double",
         [](Application& app) { app.SetCell(9, 14, CellValue::Double(-1234.5)); },
         {"Application.Cells read(I4:9,I4:14)", "Range.Value put(R8:-1234.5)"}},
        {"currency zero",
         [](Application& app) { app.SetCell(1, 1, CellValue::CurrencyZero()); },
         {"Application.Cells read(I4:1,I4:1)", "Range.Value put(CY:0)"}},
        {"select a range",
         [](Application& app) { app.GetRange("B4")->Select(); },
         {"Application.Range read(BSTR:B4)", "Range.Select call()"}},
        {"selection", [](Application& app) { app.Selection(); }, {"Application.Selection read()"}},
        {"hide columns",
         [](Application& app) { app.Columns("T:AA")->SetHidden(true); },
         {"Application.Columns read(BSTR:T:AA)", "Range.EntireColumn read()",
          "Range.Hidden put(BOOL:-1)"}},
        {"fit columns",
         [](Application& app) { app.AllCells()->EntireColumn()->AutoFit(); },
         {"Application.Cells read()", "Range.EntireColumn read()", "Range.EntireColumn read()",
          "Range.AutoFit call()"}},
        {"number format",
         [](Application& app) { app.GetRange("H2:T9")->SetNumberFormat("# ##0,00"); },
         {"Application.Range read(BSTR:H2:T9)", "Range.NumberFormat put(BSTR:#,##0.00)"}},
        {"count and name",
         [](Application& app) {
             auto workbooks = app.GetWorkbooks();
             // Each case starts with exactly one workbook, and the collection counts from 1. The
             // rfind from position 0 asks whether the name begins with "Zeszyt"; the number after
             // it depends on how many workbooks were made before.
             EXPECT_EQ(workbooks->Count(), 1);
             EXPECT_EQ(workbooks->Item(1)->Name().rfind("Zeszyt", 0), 0u);
         },
         {"Application.Workbooks read()", "Workbooks.Count read()", "Workbooks.Item read(I4:1)",
          "Workbook.Name read()"}},
        {"close without saving",
         [](Application& app) { app.GetWorkbooks()->Item(1)->Close(); },
         {"Application.Workbooks read()", "Workbooks.Item read(I4:1)",
          "Workbook.Close call(BOOL:0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Item(1) is closed until none is left, as the collection closes up after each removal.
        // One new workbook then gives every case the same start, and Calls() drops what this took.
        for (auto workbooks = app_->GetWorkbooks(); workbooks->Count() > 0;) {
            workbooks->Item(1)->Close();
        }
        app_->GetWorkbooks()->New();
        Calls();
        c.act(*app_);
        EXPECT_EQ(Calls(), c.calls);
    }
}

TEST_P(ExcelBackendTest, SavesAsTheOlderFormatWithoutAQuestionAndPutsTheAlertsBack) {
    auto workbook = app_->GetWorkbooks()->New();
    const fs::path file = folder_ / L"KPiR-\u0141\u00F3d\u017A.xls";
    std::ofstream(file) << "old";  // Excel would ask before overwriting it
    Calls();
    workbook->SaveAs(file);
    // The order is the point. The names of the open workbooks are compared before anything is
    // changed, and DisplayAlerts is read before it is turned off, so that the value put back is
    // the one found. With the alerts still on, the existing file would bring up a question and the
    // save would wait for an answer.
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"Workbook.FullName read()",
                                        "Application.Workbooks read()",
                                        "Workbooks.Count read()",
                                        "Workbooks.Item read(I4:1)",
                                        "Workbook.Name read()",
                                        "Application.DisplayAlerts read()",
                                        "Application.DisplayAlerts put(BOOL:0)",
                                        "Workbook.SaveAs call(BSTR:" + Narrow(file) + ",I4:56)",
                                        "Application.DisplayAlerts put(BOOL:-1)"}));
    // After the save the workbook goes by its new file, and Name() is the file name in
    // Windows-1250 with its Polish letters intact.
    EXPECT_EQ(workbook->FullName(), file);
    EXPECT_EQ(workbook->Name(), Narrow(file.filename()));
}

TEST_P(ExcelBackendTest, RefusalCarriesExcelsOwnWordsWithPolishLetters) {
    // From here on SaveAs fails with this description, given as Excel gives its own: wide text in
    // the error of the call.
    Control(L"StandInFailOn", {Variant::Wide(L"SaveAs"), Variant::Wide(kRefusal)});
    auto workbook = app_->GetWorkbooks()->New();
    const std::string said = ::txrv::testing::ThrownMessage<SpreadsheetError>([&] {
        // The inner catch tells two failures apart: a refusal is an answer, so reporting it as
        // OfficeNotAnswering would send the user to look for a hung Excel. If that happens, this
        // test says so by name.
        try {
            workbook->SaveAs(folder_ / L"a.xls");
        } catch (const OfficeNotAnswering&) {
            ADD_FAILURE() << "a refusal is no silence";
        }
    });
    EXPECT_EQ(said, kRefusal1250);
    // The alerts are back on after the refusal too.
    EXPECT_EQ(Calls().back(), "Application.DisplayAlerts put(BOOL:-1)");
}

TEST_P(ExcelBackendTest, CellsAreReadABlockAtATimeAndNotTransposed) {
    MemoryWorkbook book;
    // Two cells mirrored across the diagonal with different contents: were rows and columns of the
    // array mixed up, (2,3) would give "1234.5" and (3,2) the text.
    book.SetText(2, 3, "row 2 column 3");
    book.Set(3, 2, CellValue::Double(1234.5));
    book.SetText(33, 1, kLodz);
    auto workbook = OpenFile(L"blocks.xls", book);
    // A block is 32 rows by 16 columns. The first read fetches A1:P32, and (3,2) and the block's
    // last cell (32,16) are then answered from memory, so three reads cost one Range and one
    // Value2. An empty cell reads as "".
    EXPECT_EQ(app_->Cells(2, 3)->Value(), "row 2 column 3");
    EXPECT_EQ(app_->Cells(3, 2)->Value(), "1234.5");
    EXPECT_EQ(app_->Cells(32, 16)->Value(), "");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Application.Range read(BSTR:A1:P32)",
                                                 "Range.Value2 read()"}));
    EXPECT_EQ(app_->Cells(33, 1)->Value(), kLodz);  // the next block
    EXPECT_EQ(app_->Cells(2, 17)->Value(), "");     // beyond the block's columns: the cell
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "Application.Range read(BSTR:A33:P64)", "Range.Value2 read()",
                           "Application.Cells read(I4:2,I4:17)", "Range.Value2 read()"}));
    // A write drops what was read ahead.
    app_->SetCell(2, 3, CellValue::Text("new"));
    // Cell (2,3) was read ahead as "row 2 column 3". Without dropping the block on a write, this
    // read would still return that old text.
    EXPECT_EQ(app_->Cells(2, 3)->Value(), "new");
}

// Busy: a dialog open (the call rejected), or a cell being edited (a generic failure).
const wchar_t* const kBusyKinds[] = {L"StandInRejectNext", L"StandInEditCell"};

TEST_P(ExcelBackendTest, BusyExcelIsAskedAgainUntilItTakesTheCall) {
    for (const wchar_t* busy : kBusyKinds) {
        SCOPED_TRACE(WideToWindows1250(busy));
        // The next three calls are turned away and the fourth is taken. Attempts turned away are
        // logged as well, hence four equal lines for one SetVisible.
        Control(busy, {Variant::Int(3)});
        app_->SetVisible(true);
        EXPECT_EQ(Calls(), std::vector<std::string>(4, "Application.Visible put(BOOL:-1)"));
    }
}

TEST_P(ExcelBackendTest, ExcelThatStaysBusyIsNotWaitedForPastTheDeadline) {
    SetTimeout("1");
    // A second application from the source made under 20 s. The messages expected below speak of 1
    // s, so the new timeout must reach an application obtained after the change.
    auto app = Obtain(*source_);
    const std::string editing =
        "Edytujesz w\xB3"
        "a\x9Cnie kom\xF3rk\xEA w Excelu: ";
    // The two kinds of busy get different words: a cell being edited is something the user can
    // end, so that message begins by saying so in Polish. Both name the call and the time waited.
    const std::pair<const wchar_t*, std::string> said[] = {
        {kBusyKinds[0], "Excel stays busy and did not take the call Visible within 1 s"},
        {kBusyKinds[1], editing + "Excel did not take the call Visible within 1 s"}};
    for (const auto& [busy, words] : said) {
        SCOPED_TRACE(WideToWindows1250(busy));
        // More rejections than can be used up within a second, so the deadline ends the retries,
        // not the count.
        Control(busy, {Variant::Int(1000000)});
        const std::string message =
            ::txrv::testing::ThrownMessage<OfficeNotAnswering>([&] { app->SetVisible(true); });
        EXPECT_THAT(message, ::testing::StartsWith(words));
        EXPECT_THAT(message, ::testing::HasSubstr("TXRV_OFFICE_TIMEOUT"));
        Control(busy, {Variant::Int(0)});
        // A busy Excel does answer, if only to say no. The same application object has to work
        // again afterwards, unlike after a hung call, where every further call is refused.
        app->SetVisible(true);  // busy is no reason to give the connection up
    }
}

// A currency-formatted cell's Value is Currency, four decimals; the figure is the cell's own.
TEST_P(ExcelBackendTest, FiguresAreReadAsTheCellHoldsThemWhateverTheirFormat) {
    MemoryWorkbook book;
    // Read as Currency the figure would be cut to four decimals, and the trailing 5 of 47090.78125
    // would be lost.
    const double figure = 47090.78125;  // five decimals
    // Column 3 lies within A:P and comes from a block; column 17 is past it and is read on its
    // own. Both paths have to avoid the currency conversion.
    for (int column : {3, 17}) {        // in a block read ahead; a cell asked by itself
        book.Set(2, column, CellValue::Double(figure));
        book.numberFormats.emplace_back(CellAt(2, column), "#,##0.00 \"z\xB3\"");
    }
    auto workbook = OpenFile(L"currency.xls", book);
    EXPECT_EQ(app_->Cells(2, 3)->Value(), "47090.78125");
    EXPECT_EQ(app_->Cells(2, 17)->Value(), "47090.78125");
}

// Excel holds no two workbooks of one file name: the one in the way is named, and nothing is
// saved under another name; the file itself, or a save under its own name, goes through.
TEST_P(ExcelBackendTest, WorkbookOfTheSameNameFromAnotherFolderIsNamedToBeClosed) {
    fs::create_directories(folder_ / L"inny");
    const fs::path elsewhere = folder_ / L"inny" / L"KPiR-2024.xls";
    const fs::path here = folder_ / L"KPiR-2024.xls";
    const std::string inTheWay =
        "Excel holds another workbook of the name KPiR-2024.xls open, " + Narrow(elsewhere) +
        ", and cannot hold two of one name: close that one in Excel, then run again";
    // openBefore is the workbook Excel holds before act runs. It is either the very file the
    // action is about or its namesake from the other folder.
    struct Case {
        const char* what;
        fs::path openBefore;
        std::function<void(Workbooks&)> act;
        std::string error;  // none when empty
    };
    const std::vector<Case> cases = {
        {"open beside the other folder's", elsewhere,
         [&](Workbooks& books) { books.Open(here); }, "Cannot open " + Narrow(here) + ": " + inTheWay},
        {"save beside the other folder's", elsewhere,
         [&](Workbooks& books) { books.New()->SaveAs(here); }, inTheWay},
        {"open the file open already", here, [&](Workbooks& books) { books.Open(here); }, ""},
        {"save under its own name", here,
         [&](Workbooks& books) { books.Item(1)->SaveAs(here); }, ""},
        {"save under a name nobody holds", elsewhere,
         [&](Workbooks& books) { books.New()->SaveAs(folder_ / L"PiR-2024.xls"); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases leave workbooks open and files behind, so each begins with no workbook and without
        // the file here. The file to be open is then written and added as if the user had opened
        // it, which the backend has not seen.
        Control(L"StandInReset");
        fs::remove(here);
        WriteBook(c.openBefore, MemoryWorkbook());
        Control(L"StandInAddOpen", {Variant::Wide(c.openBefore.wstring())});
        auto books = app_->GetWorkbooks();
        if (c.error.empty()) {
            EXPECT_NO_THROW(c.act(*books));
        } else {
            // The file to open must exist, or the open would fail for a missing file and not for
            // the name in the way. For the save it is an older file that the refused save would
            // have overwritten.
            if (c.openBefore != here) WriteBook(here, MemoryWorkbook());
            EXPECT_THROW_MSG(c.act(*books), SpreadsheetError, c.error);
        }
    }
    // A refused save writes nothing under any name.
    Control(L"StandInReset");
    fs::remove(here);
    Control(L"StandInAddOpen", {Variant::Wide(elsewhere.wstring())});
    EXPECT_THROW(app_->GetWorkbooks()->New()->SaveAs(here), SpreadsheetError);
    EXPECT_FALSE(fs::exists(here));
    // The count covers the folder's top level: the subfolder and the PiR-2024.xls left by the last
    // case. A third entry would mean that the refused save had written under some other name.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
}

TEST_P(ExcelBackendTest, WorkbookHeldByAnotherUserIsClosedAgainAndTheHolderNamed) {
    const fs::path file = PutFile(L"PiR-2024.xls", MemoryWorkbook());
    // Marks the file as in use by someone else; the name given here is the one the message must
    // repeat.
    Control(L"StandInHoldBy", {Variant::Wide(file.wstring()), Variant::Text("Jan Kowalski")});
    EXPECT_THROW_MSG(
        app_->GetWorkbooks()->Open(file), SpreadsheetError,
        "Cannot open " + Narrow(file) + ": it is in use by Jan Kowalski; close it there first");
    // The workbook does not stay open in Excel after the failure, so a second try starts from
    // nothing.
    EXPECT_EQ(app_->GetWorkbooks()->Count(), 0);
}

// A workbook of a folder a cloud service syncs: Excel names it by its web address. The address
// of a folder the service registers for the user maps back to the file; any other address
// is matched by the file's name and its folder's name, never by the name alone.
TEST_P(ExcelBackendTest, WebAddressesOfSyncedFoldersFindTheirFiles) {
    const fs::path file = PutFile(L"KPiR 2024.xls", MemoryWorkbook());
    // A folder that need not exist: it serves as the wrong folder for a file of the right name.
    const fs::path otherFolder = folder_.parent_path() / L"inny";
    const std::wstring folderName = folder_.filename().wstring();
    // The key ends in the test folder's name, which is different for every test and process, so
    // parallel runs do not overwrite each other's registration.
    const std::wstring key = L"Software\\SyncEngines\\Providers\\TxrvTest\\" + folderName;
    // The first two addresses are registered, so FullName() must lead to the file on disk. The
    // third is not, so it maps to no file and has to be recognised by the ends of the address:
    // folder name and file name.
    const struct {
        const wchar_t* address;  // of the test's folder
        bool registered;
        bool mapsToTheFile;
    } cases[] = {
        {L"https://d.docs.example/a1b2/", true, true},
        {L"https://firma.example/sites/Biuro/Shared%20Documents/", true, true},
        {L"https://d.docs.example/zz99/", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.address));
        const std::wstring address = std::wstring(c.address) + folderName + L"/";
        if (c.registered) {
            HKEY folder = nullptr;
            ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE,
                                      nullptr, &folder, nullptr),
                      ERROR_SUCCESS);
            // Registered as the service does: the folder's address with its escapes.
            const std::wstring escaped =
                std::wstring(c.address) + folderName;
            const std::wstring mount = folder_.wstring();
            // The size of a REG_SZ value is in bytes and counts the closing zero, hence the added
            // 1 and the factor.
            RegSetValueExW(folder, L"UrlNamespace", 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(escaped.c_str()),
                           static_cast<DWORD>((escaped.size() + 1) * sizeof(wchar_t)));
            RegSetValueExW(folder, L"MountPoint", 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(mount.c_str()),
                           static_cast<DWORD>((mount.size() + 1) * sizeof(wchar_t)));
            RegCloseKey(folder);
        }
        Control(L"StandInSyncFolder", {Variant::Wide(folder_.wstring()), Variant::Wide(address)});
        auto workbook = app_->GetWorkbooks()->Open(file);
        const fs::path fullName = workbook->FullName();
        // For an unmapped web address there is no file to compare. With the error code,
        // equivalent() then returns false, which is what the third case expects; the other
        // overload would throw.
        std::error_code error;
        EXPECT_EQ(fs::equivalent(fullName, file, error), c.mapsToTheFile) << Narrow(fullName);
        EXPECT_TRUE(statements::IsWorkbookOf(fullName, file)) << Narrow(fullName);
        // The same file name in another folder must not match, or a run could write into the
        // workbook of a different client or year.
        EXPECT_FALSE(statements::IsWorkbookOf(fullName, otherFolder / file.filename()));
        workbook->Close();
        // The registration goes at the end of each round, so the third case cannot find a mapping
        // left by the second.
        RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
        Control(L"StandInReset");
    }
    // Removes the shared parent key. RegDeleteKeyW refuses a key that still has subkeys, so the
    // registrations of another test running at the same time are kept.
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\SyncEngines\\Providers\\TxrvTest");
}

TEST_P(ExcelBackendTest, MissingFileIsNotOpened) {
    const fs::path file = folder_ / L"none.xls";
    EXPECT_THAT(
        ::txrv::testing::ThrownMessage<SpreadsheetError>([&] { app_->GetWorkbooks()->Open(file); }),
        ::testing::StartsWith("Cannot open " + Narrow(file) + ": "));
    // The missing file has to be noticed before Excel is asked: no line of the log may name Open.
    for (const std::string& call : Calls()) EXPECT_EQ(call.find("Open"), std::string::npos);
}

// The puts among the calls, in order.
std::vector<std::string> Puts(const std::vector<std::string>& calls) {
    std::vector<std::string> puts;
    for (const std::string& call : calls) {
        // The space and the bracket belong to the pattern: the log writes "Member put(value)", so
        // a member or text that merely contains "put" is not taken for one.
        if (call.find(" put(") != std::string::npos) puts.push_back(call);
    }
    return puts;
}

// "strona &P z &N": Excel's codes for the page and the pages.
std::vector<PageField> PageOfPages() {
    return {PageField::Text("strona "), PageField::PageNumber(), PageField::Text(" z "),
            PageField::PageCount()};
}

// How a sheet prints is Excel's PageSetup, its header and footer in Excel's codes (a text's
// "&" doubled), a fill colour is the range's Interior.Color, which Excel keeps as 0xBBGGRR.
TEST_P(ExcelBackendTest, SheetNamePrintAndColourAreExcelsOwnMembers) {
    auto workbook = app_->GetWorkbooks()->New();
    Calls();
    app_->SetSheetName(
        "Przegl\xB9"
        "d");
    // One title row becomes the range $1:$1. Of the six header and footer parts two are filled;
    // the other four are put as empty strings, so nothing an earlier setup left in them stays on
    // the page.
    PageSetup setup;
    setup.landscape = true;
    setup.fitToWidth = true;
    setup.titleRows = 1;
    setup.marks.footer.left = {PageField::Text("Kowalski & Syn")};
    setup.marks.footer.right = PageOfPages();
    app_->SetPageSetup(setup);
    // The colour is given as 0xRRGGBB and has to be turned round: 0xFFC7CE becomes 0xCEC7FF, which
    // is the 13551615 in the log.
    app_->GetRange("U2")->SetFillColor(0xFFC7CE);
    // Zoom is switched off before the page counts because Excel ignores them while a zoom is set.
    // One page wide with the height left at false lets a long sheet run over as many pages as it
    // needs.
    EXPECT_EQ(Puts(Calls()), (std::vector<std::string>{
                                 "Worksheet.Name put(BSTR:Przegl\xB9"
                                 "d)",
                                 "PageSetup.Orientation put(I4:2)",
                                 "PageSetup.Zoom put(BOOL:0)",
                                 "PageSetup.FitToPagesWide put(I4:1)",
                                 "PageSetup.FitToPagesTall put(BOOL:0)",
                                 "PageSetup.PrintTitleRows put(BSTR:$1:$1)",
                                 "PageSetup.LeftHeader put(BSTR:)",
                                 "PageSetup.CenterHeader put(BSTR:)",
                                 "PageSetup.RightHeader put(BSTR:)",
                                 "PageSetup.LeftFooter put(BSTR:Kowalski && Syn)",
                                 "PageSetup.CenterFooter put(BSTR:)",
                                 "PageSetup.RightFooter put(BSTR:strona &P z &N)",
                                 "Interior.Color put(I4:13551615)",
                             }));
}

TEST_P(ExcelBackendTest, PdfGetsTheSubjectAndTheWorkbookKeepsItsOwnAndItsSavedMark) {
    auto workbook = app_->GetWorkbooks()->New();
    // A footer of the sheet's own, in a part that the export's marks leave empty. It must be
    // missing from the PDF and be back on the sheet afterwards.
    PageSetup own;
    own.marks.footer.center = {
        PageField::Text("w\xB3"
                        "asna")};
    app_->SetPageSetup(own);
    Calls();
    PageMarks marks;
    marks.header.left = {PageField::Text("Firma")};
    marks.footer.right = PageOfPages();
    const fs::path pdf = folder_ / L"KPiR.pdf";
    workbook->ExportPdf(pdf,
                        "Ksi\xEA"
                        "ga " +
                            kLodz,
                        marks);
    std::ifstream in(pdf);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The subject, then the six parts the pages carried: the marks alone.
    EXPECT_EQ(lines, (std::vector<std::string>{"%PDF stand-in Ksi\xEA"
                                               "ga " +
                                                   kLodz,
                                               "Firma", "", "", "", "", "strona &P z &N"}));
    const auto calls = Calls();
    // The sheet's own footer is put back after the export.
    const std::vector<std::string> puts = Puts(calls);
    // The inner search finds the export's footer, the outer one looks for the sheet's own from
    // there on, which proves the order. If the first is not found, the second starts at the end
    // and the check fails too.
    EXPECT_NE(std::find(std::find(puts.begin(), puts.end(),
                                  "PageSetup.RightFooter put(BSTR:strona &P z &N)"),
                        puts.end(),
                        "PageSetup.CenterFooter put(BSTR:w\xB3"
                        "asna)"),
              puts.end());
    // Saved is set as the very last call, after the subject is put back to empty, since a change
    // to the workbook or its properties would mark it as modified again.
    EXPECT_EQ(calls.back(), "Workbook.Saved put(BOOL:-1)");
    EXPECT_EQ(calls[calls.size() - 2], "DocumentProperty.Value put(BSTR:)");
    EXPECT_FALSE(workbook->Modified());
    // The PDF is the single file in the folder: the export neither saves the workbook nor leaves a
    // helper file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

// Hangs are tried in this apartment only: the stand-in of another apartment or process would
// stay blocked in the hung call for the rest of the suite.
TEST(ExcelBackendDeadline, HungCallIsLeftBehindAndTheConnectionGivenUp) {
    SetTimeout("1");
    StandInHost host(false);
    auto source = excel::MakeExcelSource(kStandInProgId);
    auto app = source->ObtainRunning();
    IDispatch* control = host.Control();
    excel::Invoke(*control, {L"StandInHangOn", CallKind::Method, {Variant::Wide(L"Visible")}});
    // Comes back after 1 s although the call itself is still stuck. ScreenUpdating would answer at
    // once, yet it throws as well, because the connection counts as lost.
    EXPECT_THROW(app->SetVisible(true), OfficeNotAnswering);
    // Nothing more is asked of an Excel that did not answer, not even a release.
    EXPECT_THROW(app->SetScreenUpdating(true), OfficeNotAnswering);
    // Must return at once: dropping the application may not wait for the object that hangs.
    app.reset();
    // The next run connects anew.
    EXPECT_NO_THROW(source->ObtainRunning()->SetScreenUpdating(true));
    excel::Invoke(*control, {L"StandInRelease", CallKind::Method, {}});
    control->Release();
    SetTimeout("20");
}

// A hung call tells the wait hook what it waits for, and "" once over; it ends at the
// deadline, or earlier when the hook gives the wait up (The End in the window).
TEST(ExcelBackendDeadline, HungCallTellsItsWaitAndEndsWhenTheWaitIsGivenUp) {
    struct Case {
        const char* what;
        const char* timeout;
        int answers;  // the hook's answers before it gives up; -1: never
        std::string ending;
        std::string told;
    };
    const Case cases[] = {
        {"given up", "60", 3, "The wait for Excel was given up",
         "Excel does not answer yet (Visible): waiting at most 60 s"},
        {"the deadline", "1", -1, "Excel does not answer: no reply within 1 s",
         "Excel does not answer yet (Visible): waiting at most 1 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetTimeout(c.timeout);
        StandInHost host(false);
        auto app = excel::MakeExcelSource(kStandInProgId)->ObtainRunning();
        IDispatch* control = host.Control();
        excel::Invoke(*control, {L"StandInHangOn", CallKind::Method, {Variant::Wide(L"Visible")}});
        std::vector<std::string> told;
        int answers = c.answers;
        SetOfficeWaitHook([&](const std::string& waitingFor) {
            // The hook is asked again and again during one wait, so equal texts in a row are kept
            // once. With answers at 3 it agrees three times and refuses the fourth; -1 ends the
            // test before the countdown and agrees every time.
            if (told.empty() || told.back() != waitingFor) told.push_back(waitingFor);
            return answers < 0 || answers-- > 0;
        });
        EXPECT_THAT(::txrv::testing::ThrownMessage<OfficeNotAnswering>(
                        [&] { app->SetVisible(true); }),
                    ::testing::StartsWith(c.ending));
        // The hook holds references to this round's locals, so it is taken away before they go out
        // of scope.
        SetOfficeWaitHook({});
        // The closing "" has to come on the failing ways out as well, otherwise a window would
        // keep showing that it waits for Excel.
        EXPECT_EQ(told, (std::vector<std::string>{c.told, ""}));
        app.reset();
        excel::Invoke(*control, {L"StandInRelease", CallKind::Method, {}});
        control->Release();
    }
    SetTimeout("20");
}

// Alerts off around a save whose call goes unanswered stay off in Excel: the next run, or the
// window closing, turns them back on; alerts the user turned off stay off.
TEST(ExcelBackendDeadline, AlertsLeftOffByAnUnansweredCallAreTurnedBackOn) {
    const fs::path place = MakeTempFolder("txrv-alerts-");
    // What is kept under LOCALAPPDATA during the test lands in the temporary folder, apart from
    // the user's own files, and goes when the folder is removed.
    const ::txrv::testing::ScopedEnv local("LOCALAPPDATA", WideToWindows1250(place.wstring()));
    StandInHost host(false);
    IDispatch* control = host.Control();
    const auto alertsOn = [&] {
        const Variant on = excel::Invoke(*control, {L"DisplayAlerts", CallKind::Read, {}});
        return on->boolVal != VARIANT_FALSE;
    };
    const std::pair<const char*, std::function<void()>> afterwards[] = {
        {"the next run", [] { excel::MakeExcelSource(kStandInProgId)->ObtainRunning(); }},
        {"the window closing", [] { excel::PutBackAlertsLeftOff(kStandInProgId); }},
    };
    // Counts across both rounds, so each saves to a new name and finds no file of the round
    // before.
    int saves = 0;
    for (const auto& [what, putBack] : afterwards) {
        SCOPED_TRACE(what);
        SetTimeout("1");
        auto app = excel::MakeExcelSource(kStandInProgId)->ObtainRunning();
        auto workbook = app->GetWorkbooks()->New();
        // SaveAs comes after the backend has put DisplayAlerts to false, so a hang here stops it
        // between turning the alerts off and putting them back.
        excel::Invoke(*control, {L"StandInHangOn", CallKind::Method, {Variant::Wide(L"SaveAs")}});
        EXPECT_THROW(workbook->SaveAs(place / (std::to_wstring(++saves) + L".xls")),
                     OfficeNotAnswering);
        workbook.reset();
        app.reset();
        excel::Invoke(*control, {L"StandInRelease", CallKind::Method, {}});
        // Proves the starting point: even with the hang over, nothing has turned the alerts on
        // yet, so the check after putBack() can be credited to it.
        EXPECT_FALSE(alertsOn());
        SetTimeout("20");
        putBack();
        EXPECT_TRUE(alertsOn());
    }
    // The user's own choice is none of ours.
    excel::Invoke(*control, {L"DisplayAlerts", CallKind::Put, {Variant::Bool(false)}});
    excel::MakeExcelSource(kStandInProgId)->ObtainRunning();
    excel::PutBackAlertsLeftOff(kStandInProgId);
    EXPECT_FALSE(alertsOn());
    control->Release();
    std::error_code ignored;
    fs::remove_all(place, ignored);
}

TEST(ExcelBackendObtain, NoRunningExcelIsAFailureToTellNotAHang) {
    // The name is registered nowhere, so the class lookup fails before there is an Excel to wait
    // for. Both ways of getting an application must give the same message.
    auto source = excel::MakeExcelSource(L"TxrvNoSuch.Application");
    // No such class: not installed, which is no refusal of Excel's.
    EXPECT_THROW_MSG(source->ObtainRunning(), SpreadsheetError, "Excel is not installed");
    EXPECT_THROW_MSG(source->StartNew(), SpreadsheetError, "Excel is not installed");
}

TEST(ExcelBackendRelease, EveryReferenceIsReleasedOnEveryWayOut) {
    SetTimeout("20");
    // The count may be above zero already, so the test compares it before and after instead of
    // expecting zero.
    const long before = LiveStandInObjects();
    {
        StandInHost host(false);
        auto source = excel::MakeExcelSource(kStandInProgId);
        auto app = source->ObtainRunning();
        auto workbook = app->GetWorkbooks()->New();
        workbook->SetFileNote("a", "b");
        app->GetRange("B4")->Select();
        // Two failing calls on purpose: the references taken on the way to the error, such as the
        // workbook collection, have to be released during unwinding too.
        EXPECT_THROW(app->GetWorkbooks()->Open(L"C:\\no\\such.xls"), SpreadsheetError);
        EXPECT_THROW(app->GetRange("not an address"), SpreadsheetError);
    }
    EXPECT_EQ(LiveStandInObjects(), before);
}

class ComEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // Puts the tests' thread in the multithreaded apartment. The hosting thread of StandInHost
        // has a single-threaded one, which makes OtherApartment a real crossing.
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        RegisterStandIn(Beside(L"txrv_excel_stand_in.exe"));
    }
    // One local server serves the suite; it ends when told.
    void TearDown() override {
        IDispatch* server = nullptr;
        if (FAILED(CoCreateInstance(kStandInClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                    reinterpret_cast<void**>(&server)))) {
            return;
        }
        try {
            // The server ends during this call, so the reply may be lost; an error at this point
            // is expected and does not fail the suite.
            excel::Invoke(*server, {L"StandInQuit", CallKind::Method, {}});
        } catch (const excel::ComError&) {
        }
        server->Release();
    }
};
// Runs as a static initialiser, before the tests start. googletest takes ownership of the
// environment and deletes it, so nothing here may.
const auto* const kCom = ::testing::AddGlobalTestEnvironment(new ComEnvironment);

}  // namespace
}  // namespace txrv::office::testing
