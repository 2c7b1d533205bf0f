// txrv.exe: the window on Windows. Its one argument is the folder to work in; without it,
// the folder WindowsStartFolder settles on.
#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "i18n/catalogue.h"
#include "i18n/tr.h"
#include "office/system_source.h"
#include "platform/current_directory.h"
#include "platform/version.h"
#include "window/win32/error_box.h"
#include "window/win32/main_dialog.h"
#include "window/win32/start_folder_win32.h"

namespace {

namespace fs = std::filesystem;

// The arguments as Windows splits the command line, without the program's name.
std::vector<std::wstring> Arguments() {
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> arguments;
    for (int i = 1; i < count; ++i) arguments.emplace_back(words[i]);
    LocalFree(words);
    return arguments;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::vector<std::wstring> arguments = Arguments();
    if (arguments.size() == 1 && arguments[0] == L"--version") {
        // A window program has no console of its own: it writes to the one it was started from.
        if (AttachConsole(ATTACH_PARENT_PROCESS) && std::freopen("CONOUT$", "w", stdout)) {
            std::printf("txrv %s\n", txrv::kProgramVersion);
        }
        return 0;
    }
    txrv::i18n::UseUserLanguage();
    // Held while the window runs: the installer asks the user to close TXRV before it
    // replaces the program (packaging/windows/txrv.nsi names the same mutex). Released when
    // the process ends.
    CreateMutexW(nullptr, FALSE, L"TXRV.Window.Running");
    if (arguments.size() > 1) {
        txrv::window::ShowErrorBox(nullptr, txrv::i18n::Tr("one working directory at most"));
        return 2;
    }
    // The main thread is a single-threaded apartment, as the dialogs of the shell want.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    int exitCode = 0;
    const std::optional<fs::path> folder =
        arguments.empty() ? txrv::window::WindowsStartFolder() : fs::path(arguments[0]);
    if (folder) {
        try {
            txrv::EnterWorkingDirectory(*folder);
            const std::unique_ptr<txrv::office::ApplicationSource> source =
                txrv::office::MakeSystemSource();
            txrv::window::MainDialog dialog(*source, txrv::window::WindowsFolderChoice());
            // While Go waits for the office, the caption says for what and the window answers,
            // The End and Esc included.
            txrv::office::SetOfficeWaitHook([&dialog](const std::string& waitingFor) {
                return dialog.Form().ShowOfficeWait(waitingFor);
            });
            dialog.Show();
            exitCode = dialog.Run();
            txrv::office::SetOfficeWaitHook({});
            txrv::office::PutBackOfficeSettings();
        } catch (const std::exception& e) {
            // Nothing may end the program without a word: no folder to work in, or the window
            // could not be made.
            txrv::window::ShowErrorBox(nullptr, e.what());
            exitCode = 2;
        }
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return exitCode;
}
