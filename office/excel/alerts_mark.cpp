#include "office/excel/alerts_mark.h"

#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/io_error.h"
#include "platform/new_file.h"

namespace txrv::office::excel {
namespace {

namespace fs = std::filesystem;

// Empty when the system names no local application data folder.
fs::path MarkPath() {
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", folder, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH) return {};
    return fs::path(std::wstring(folder, length)) / L"TXRV" / L"excel-alerts-off";
}

}  // namespace

void MarkAlertsOff() {
    const fs::path mark = MarkPath();
    if (mark.empty()) return;
    std::error_code ignored;
    fs::create_directories(mark.parent_path(), ignored);
    try {
        NewFile file(mark);
        file.Write("Excel's DisplayAlerts was turned off by TXRV\r\n");
        file.Commit();
    } catch (const IoError&) {
        // Without the mark, only a call left unanswered would leave the alerts off.
    }
}

void UnmarkAlertsOff() {
    const fs::path mark = MarkPath();
    std::error_code ignored;
    if (!mark.empty()) fs::remove(mark, ignored);
}

bool AlertsMarkedOff() {
    const fs::path mark = MarkPath();
    std::error_code ignored;
    return !mark.empty() && fs::is_regular_file(mark, ignored);
}

}  // namespace txrv::office::excel
