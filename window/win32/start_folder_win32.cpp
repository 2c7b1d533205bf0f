/*
 * Supplies the Windows side of choosing the working folder: a registry value that remembers it,
 * the shell's folder dialog and yes/no boxes, handed to ChooseStartFolder as callbacks.
 * WindowsFolderChoice reads the registry at once to settle where the dialog would open; the
 * callbacks it stores run only when called. AskForFolder creates a COM object, so the calling
 * thread must have COM initialised first, as wWinMain does.
 */
#include "window/win32/start_folder_win32.h"

#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <string>
#include <system_error>

#include "firms/working_directory.h"
#include "text/wide_text.h"
#include "window/start_folder_choice.h"
#include "window/win32/error_box.h"

namespace txrv::window {

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kKey = L"Software\\txrv\\txrv";
constexpr const wchar_t* kValue = L"workingDirectory";

fs::path ReadRemembered() {
    wchar_t buffer[32768];
    DWORD size = sizeof(buffer);
    // The size goes in as bytes, not characters. A missing value, another type or a text too long
    // for the buffer gives an empty path; on success the API guarantees the terminating null that
    // the wstring below relies on.
    if (RegGetValueW(HKEY_CURRENT_USER, kKey, kValue, RRF_RT_REG_SZ, nullptr, buffer, &size) !=
        ERROR_SUCCESS) {
        return {};
    }
    return fs::path(std::wstring(buffer));
}

void WriteRemembered(const fs::path& folder) {
    const std::wstring text = folder.wstring();
    // The byte count includes the terminating null: "C:\A" has 4 characters, so (4 + 1) * 2 = 10
    // bytes.
    RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValue, REG_SZ, text.c_str(),
                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

fs::path KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    fs::path folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = path;
    CoTaskMemFree(path);
    return folder;
}

// Where the folder dialog opens: near the folder worked in before (its nearest folder that
// still exists: a renamed or unplugged one's parent), else Documents.
fs::path FirstFolderOffered() {
    std::error_code error;
    for (fs::path folder = ReadRemembered(); !folder.empty() && folder != folder.parent_path();
         folder = folder.parent_path()) {
        if (fs::is_directory(folder, error)) return folder;
    }
    return KnownFolder(FOLDERID_Documents);
}

// The folder dialog of Windows, opened at startAt.
std::optional<fs::path> AskForFolder(const fs::path& startAt) {
    IFileOpenDialog* dialog = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&dialog)))) {
        return std::nullopt;
    }
    std::optional<fs::path> chosen;
    DWORD options = 0;
    dialog->GetOptions(&options);
    // Forcing file system items leaves out virtual folders, which have no path for
    // SIGDN_FILESYSPATH below.
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM);
    dialog->SetTitle(Windows1250ToWide(StartFolderDialogTitle()).c_str());
    IShellItem* start = nullptr;
    if (SUCCEEDED(SHCreateItemFromParsingName(startAt.wstring().c_str(), nullptr,
                                              IID_PPV_ARGS(&start)))) {
        dialog->SetFolder(start);
        start->Release();
    }
    IShellItem* result = nullptr;
    // Cancelling makes Show fail, so chosen stays empty.
    if (SUCCEEDED(dialog->Show(nullptr)) && SUCCEEDED(dialog->GetResult(&result))) {
        PWSTR path = nullptr;
        if (SUCCEEDED(result->GetDisplayName(SIGDN_FILESYSPATH, &path))) chosen = fs::path(path);
        CoTaskMemFree(path);
        result->Release();
    }
    dialog->Release();
    return chosen;
}

}  // namespace

FolderChoice WindowsFolderChoice() {
    StartFolderQuestions ask;
    ask.chooseFolder = AskForFolder;
    ask.copyTemplates = [](const fs::path& dir, const std::vector<std::string>& missing) {
        return AskYesNo(nullptr, CopyTemplatesQuestion(dir, missing));
    };
    ask.confirm = [](const std::string& question) { return AskYesNo(nullptr, question); };
    return {{ReadRemembered, WriteRemembered},
            FirstFolderOffered(),
            firms::OurTemplates(),
            ask};
}

std::optional<fs::path> WindowsStartFolder() {
    return ChooseStartFolder(WindowsFolderChoice(),
                             [](std::string_view message) { ShowErrorBox(nullptr, message); });
}

}  // namespace txrv::window
