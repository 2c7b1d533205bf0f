// txrv-cli.exe's output into a file, as other programs read it: JSON in UTF-8 with the names
// as on disk, text in the console's code page unless UTF-8 is asked for.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "support/work_dir.h"
#include "tools/ledger_writer.h"

namespace {

namespace fs = std::filesystem;

struct CliRun {
    std::string out;
    int status = -1;
};

fs::path CliProgram() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // tests/cli/this.exe beside cli/txrv-cli.exe in the build tree.
    return fs::path(self).parent_path().parent_path().parent_path() / L"cli" / L"txrv-cli.exe";
}

// Runs txrv-cli.exe in the current directory with its output and errors into a file.
CliRun Cli(const std::wstring& arguments) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE file = CreateFileW(L"out.txt", GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::wstring command = L"\"" + CliProgram().wstring() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = file;
    startup.hStdError = file;
    PROCESS_INFORMATION process{};
    CliRun run;
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        run.status = static_cast<int>(code);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    CloseHandle(file);
    run.out = WorkDir::Read("out.txt");
    return run;
}

// The text in the code page, '?' for what it lacks (never a look-alike letter).
std::string InCodePage(const std::wstring& text, UINT codePage) {
    const int size = static_cast<int>(text.size());
    const DWORD exact = WC_NO_BEST_FIT_CHARS;
    std::string bytes(static_cast<size_t>(WideCharToMultiByte(codePage, exact, text.data(), size,
                                                              nullptr, 0, nullptr, nullptr)),
                      '\0');
    WideCharToMultiByte(codePage, exact, text.data(), size, bytes.data(),
                        static_cast<int>(bytes.size()), nullptr, nullptr);
    return bytes;
}

// "Firmałα21": ł is in code pages 1250 and 852 at different places, α in neither.
const std::wstring kFirm = L"Firma\u0142\u03B121";
const std::string kFirmUtf8 = "Firma\xC5\x82\xCE\xB1" "21";

class CliOutput : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directory(kFirm);
        txrv::WriteLedger(fs::path(kFirm) / L"A.DFX", {txrv::EntryOn("-0 -20", "020121", 1200.25)});
    }
    WorkDir dir_;
};

TEST_F(CliOutput, FilesGetUtf8ForJsonAndWhenAskedTheConsoleCodePageOtherwise) {
    UINT console = GetConsoleOutputCP();
    if (console == 0) console = GetOEMCP();
    const struct {
        const wchar_t* arguments;
        std::string name;
    } cases[] = {
        {L"firms --json", kFirmUtf8},
        {L"firms --utf8", kFirmUtf8},
        {L"firms", InCodePage(kFirm, console)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.arguments, c.arguments + wcslen(c.arguments)));
        const CliRun run = Cli(c.arguments);
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_NE(run.out.find(c.name), std::string::npos) << run.out;
    }
}

// The folder JSON gives is the one --firm finds, whatever letters its name has.
TEST_F(CliOutput, TheJsonFolderFindsTheFirm) {
    const CliRun listed = Cli(L"firms --json");
    const std::string key = "\"folder\":\"";
    const size_t at = listed.out.find(key);
    ASSERT_NE(at, std::string::npos) << listed.out;
    const size_t from = at + key.size();
    const std::string folder = listed.out.substr(from, listed.out.find('"', from) - from);
    const fs::path name(std::u8string(folder.begin(), folder.end()));
    const CliRun totals = Cli(L"totals --json --firm \"" + name.wstring() + L"\"");
    EXPECT_EQ(totals.status, 0) << totals.out;
    EXPECT_NE(totals.out.find("\"months\""), std::string::npos) << totals.out;
}

}  // namespace
