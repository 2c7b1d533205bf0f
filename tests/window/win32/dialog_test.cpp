// txrv.exe as the user meets it: started in a working directory, its dialog found among the
// desktop's windows, its controls where the design puts them with the texts the logic gave
// them, and closed with The End or Esc, which remember the firm.
#include <gtest/gtest.h>
#include <windows.h>
// (the other Windows headers need windows.h first)
#include <objbase.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "office/excel/dispatch_call.h"
#include "tests/office/excel/stand_in.h"
#include "window/win32/resource.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A window's text; asked with WM_GETTEXT, which a control of another process answers.
std::wstring TextOf(HWND window) {
    wchar_t text[512] = {};
    SendMessageW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    return text;
}

// A control's place in its dialog's client area: left, top, width, height.
RECT PlaceOf(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    RECT box{};
    GetWindowRect(control, &box);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
    return {box.left, box.top, box.right - box.left, box.bottom - box.top};
}

struct FindContext {
    DWORD process;
    HWND found;
};

// The visible dialog of the process, or nullptr.
HWND DialogOf(DWORD process) {
    FindContext context{process, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* context = reinterpret_cast<FindContext*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t kind[16] = {};
            GetClassNameW(window, kind, 16);
            if (owner == context->process && IsWindowVisible(window) &&
                std::wstring(kind) == L"#32770") {
                context->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&context));
    return context.found;
}

// Waits (bounded) until the condition holds; false when it never did.
template <typename Condition>
bool WaitFor(Condition condition) {
    for (int i = 0; i < 300; ++i) {
        if (condition()) return true;
        Sleep(100);
    }
    return false;
}

// A working directory with the templates and a firm with its entity file ("Łódź" in Mazovia).
class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("txrv-dialog-" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(dir_);
        WriteFile(dir_ / "KPiR-XRV.xls", "");
        WriteFile(dir_ / "PiR-wPM.xls", "");
        WriteFile(dir_ / "WELDAN20" / "INNY2010.DFX", std::string(2500, '\0'));
        WriteFile(dir_ / "WELDAN20" / "Podmiot1.TXT",
                  "NIP    =526-10-20-300\r\nPNa=Firma \x9C\xA2\x64\xA6 ABC\r\n");
        WriteFile(dir_ / "Alfa21" / "A.DFX", "x");
    }
    void TearDown() override {
        if (process_.hProcess != nullptr) {
            TerminateProcess(process_.hProcess, 1);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        std::error_code error;
        fs::remove_all(dir_, error);
    }

    // Starts txrv.exe in the working directory and finds its dialog.
    HWND Start() {
        std::wstring command =
            L"\"" + fs::absolute(TXRV_EXE).wstring() + L"\" \"" + dir_.wstring() + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process_)) {
            ADD_FAILURE() << "txrv.exe did not start: " << GetLastError();
            return nullptr;
        }
        HWND dialog = nullptr;
        WaitFor([&] { return (dialog = DialogOf(process_.dwProcessId)) != nullptr; });
        return dialog;
    }

    // Waits for txrv.exe to end; its exit code, or -1 when it did not.
    int Ended() {
        if (WaitForSingleObject(process_.hProcess, 30000) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
        process_ = {};
        return static_cast<int>(code);
    }

    fs::path dir_;
    PROCESS_INFORMATION process_{};
};

enum class Closing { TheEnd, Esc, CloseBox };

TEST_F(DialogTest, ControlsStandAsDesignedAndTheDialogClosesRememberingTheFirm) {
    const struct {
        const char* title;
        const char* settings;  // TXRV.INI; none when null
        SIZE size;  // the outer size without a settings file, else the client area; both with the
                    // message line's 70 below the designed
        std::wstring caption, firm, ledger, statement, month;
        Closing closing;
    } cases[] = {
        // clang-format off
        {"as designed", nullptr, {468, 227}, L"TXRV   Orvik-(Xervalo)", L"", L" INNY2010.DFX",
         L"Zest", L"", Closing::TheEnd},
        {"a firm remembered", " WELDAN20", {495, 198},
         L"   TXRV 2.2   Firma \u0141\u00f3d\u017a ABC", L" WELDAN20", L" INNY2010.DFX",
         L"KPiR-2020-Firma-\u0141\u00f3d\u017a.xls", L" 12", Closing::Esc},
        {"closed with the close box", " WELDAN20", {495, 198},
         L"   TXRV 2.2   Firma \u0141\u00f3d\u017a ABC", L" WELDAN20", L" INNY2010.DFX",
         L"KPiR-2020-Firma-\u0141\u00f3d\u017a.xls", L" 12", Closing::CloseBox},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        fs::remove(dir_ / "TXRV.INI");
        if (c.settings != nullptr) WriteFile(dir_ / "TXRV.INI", c.settings);
        HWND dialog = Start();
        ASSERT_NE(dialog, nullptr) << "no dialog of txrv.exe appeared";

        RECT box{};
        if (c.settings == nullptr) {
            GetWindowRect(dialog, &box);
        } else {
            GetClientRect(dialog, &box);
        }
        EXPECT_EQ(box.right - box.left, c.size.cx);
        EXPECT_EQ(box.bottom - box.top, c.size.cy);
        EXPECT_EQ(TextOf(dialog), c.caption);
        EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_FIRM)), c.firm);
        EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_LEDGER)), c.ledger);
        EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_STATEMENT)), c.statement);
        EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_MONTH_LIMIT)), c.month);
        EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_FIRM, CB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_MONTH_LIMIT, CB_GETCOUNT, 0, 0), 12);
        // The firm and month limit are fixed lists; the statement stays editable.
        EXPECT_EQ(GetWindowLongW(GetDlgItem(dialog, IDC_FIRM), GWL_STYLE) & 3, CBS_DROPDOWNLIST);
        EXPECT_EQ(GetWindowLongW(GetDlgItem(dialog, IDC_MONTH_LIMIT), GWL_STYLE) & 3,
                  CBS_DROPDOWNLIST);
        EXPECT_EQ(GetWindowLongW(GetDlgItem(dialog, IDC_STATEMENT), GWL_STYLE) & 3, CBS_DROPDOWN);
        EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_GO)), L"Go");
        EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_THE_END)), L"The End");
        EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_MONTH_LABEL)), L"Tylko do miesi\u0105ca");
        const struct {
            int id;
            RECT place;
        } places[] = {
            {IDC_FIRM, {10, 10, 130, 30}},      {IDC_LEDGER, {10, 50, 170, 30}},
            {IDC_STATEMENT, {10, 90, 440, 30}}, {IDC_MONTH_LIMIT, {390, 50, 60, 30}},
            {IDC_GO, {190, 10, 100, 28}},       {IDC_THE_END, {300, 10, 150, 28}},
        };
        for (const auto& [id, place] : places) {
            SCOPED_TRACE(id);
            const RECT actual = PlaceOf(dialog, id);
            EXPECT_EQ(actual.left, place.left);
            EXPECT_EQ(actual.top, place.top);
            EXPECT_EQ(actual.right, place.right);
            EXPECT_EQ(actual.bottom, place.bottom);
        }
        const RECT label = PlaceOf(dialog, IDC_MONTH_LABEL);
        EXPECT_EQ(label.left, 193);
        EXPECT_EQ(label.top, 53);
        EXPECT_GE(label.right, 187);
        // The message line fills the client area under the designed controls, and shows the
        // caption's message whole.
        RECT client{};
        GetClientRect(dialog, &client);
        const RECT message = PlaceOf(dialog, IDC_MESSAGE);
        EXPECT_EQ(message.left, 10);
        EXPECT_EQ(message.top, 128);
        EXPECT_EQ(message.right, client.right - 20);
        EXPECT_EQ(message.bottom, client.bottom - 138);
        const std::wstring caption = TextOf(dialog);
        EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_MESSAGE)),
                  caption.rfind(L"   TXRV 2.2   ", 0) == 0 ? caption.substr(14) : L"");

        switch (c.closing) {
            case Closing::TheEnd:
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_THE_END, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_THE_END)));
                break;
            case Closing::Esc:
                PostMessageW(GetDlgItem(dialog, IDC_FIRM), WM_KEYDOWN, VK_ESCAPE, 0);
                break;
            case Closing::CloseBox:
                PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
                break;
        }
        EXPECT_EQ(Ended(), 0);
        EXPECT_EQ(ReadFile(dir_ / "TXRV.INI"), c.settings != nullptr ? c.settings : "");
    }
}

// Enter presses Go: on the template's name Go proposes another name, with no spreadsheet
// application asked.
TEST_F(DialogTest, EnterPressesGo) {
    WriteFile(dir_ / "TXRV.INI", " WELDAN20");
    HWND dialog = Start();
    ASSERT_NE(dialog, nullptr) << "no dialog of txrv.exe appeared";
    HWND statement = GetDlgItem(dialog, IDC_STATEMENT);
    SendMessageW(statement, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"KPiR-XRV.xls"));
    PostMessageW(GetWindow(statement, GW_CHILD), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(WaitFor([&] { return TextOf(statement) == L"KPiR-XRV-WELDAN20.xls"; }))
        << "The statement shows " << TextOf(statement).size() << " characters";
    EXPECT_EQ(TextOf(dialog).rfind(L"   TXRV 2.2   To nazwa pliku wzorcowego", 0), 0u);
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_MESSAGE)).rfind(L"To nazwa pliku wzorcowego", 0), 0u);
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(Ended(), 0);
}

// A hung Excel: while Go waits for it the window answers, its caption says what it waits for,
// and The End ends the run and the program. This test's wine prefix is its own: the stand-in
// is Excel there.
TEST_F(DialogTest, WindowAnswersWhileExcelHangsAndTheEndEndsTheRun) {
    using txrv::office::excel::CallKind;
    using txrv::office::excel::Invoke;
    using txrv::office::excel::Variant;
    namespace standIn = txrv::office::testing;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    std::wstring server = L"Z:" + fs::path(STAND_IN_EXE).wstring();
    for (wchar_t& c : server) c = c == L'/' ? L'\\' : c;
    standIn::RegisterStandIn(server, L"Excel.Application");
    IDispatch* excel = nullptr;
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(standIn::kStandInClsid, nullptr,
                                              CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                              reinterpret_cast<void**>(&excel)));
    Invoke(*excel, {L"StandInReset", CallKind::Method, {}});
    Invoke(*excel, {L"StandInHangOn", CallKind::Method, {Variant::Wide(L"Visible")}});
    _putenv_s("TXRV_OFFICE_TIMEOUT", "120");  // The End, not the deadline, ends the run
    WriteFile(dir_ / "TXRV.INI", " WELDAN20");
    HWND dialog = Start();
    ASSERT_NE(dialog, nullptr) << "no dialog of txrv.exe appeared";
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_GO, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_GO)));
    EXPECT_TRUE(WaitFor([&] {
        return TextOf(dialog) ==
               L"   TXRV 2.2   Excel does not answer yet (Visible): waiting at most 120 s";
    })) << "The caption has " << TextOf(dialog).size() << " characters";
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer), 0)
        << "the window did not answer";
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_THE_END, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_THE_END)));
    EXPECT_EQ(Ended(), 0);
    Invoke(*excel, {L"StandInRelease", CallKind::Method, {}});
    Invoke(*excel, {L"StandInQuit", CallKind::Method, {}});
    excel->Release();
    _putenv_s("TXRV_OFFICE_TIMEOUT", "");
}

// The firm list drops down wide enough for a long folder name whole, as on Linux.
TEST_F(DialogTest, TheFirmListShowsLongFolderNamesWhole) {
    WriteFile(dir_ / "Przedsiebiorstwo-Handlowo-Uslugowe-Kowalski-24" / "A.DFX", "x");
    HWND dialog = Start();
    ASSERT_NE(dialog, nullptr) << "no dialog of txrv.exe appeared";
    HWND firm = GetDlgItem(dialog, IDC_FIRM);
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(firm, CB_GETCOUNT, 0, 0) == 3; }));
    HDC dc = GetDC(firm);
    HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(firm, WM_GETFONT, 0, 0)));
    LONG widest = 0;
    for (int i = 0; i < 3; ++i) {
        wchar_t item[256] = {};
        SendMessageW(firm, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
        SIZE size{};
        GetTextExtentPoint32W(dc, item, static_cast<int>(wcslen(item)), &size);
        widest = std::max(widest, size.cx);
    }
    SelectObject(dc, before);
    ReleaseDC(firm, dc);
    EXPECT_GT(widest, 130);  // longer than the field is wide
    EXPECT_GE(SendMessageW(firm, CB_GETDROPPEDWIDTH, 0, 0), widest);
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(Ended(), 0);
}

}  // namespace
