#include "office/pdf_file.h"

#include <string>
#include <system_error>

#include "i18n/tr.h"
#include "office/spreadsheet.h"
#include "platform/native_path.h"

namespace txrv::office {
namespace {

namespace fs = std::filesystem;

// The system's words for a failed file operation: an errno in the user's language, else
// (Windows' own codes) the system's text.
std::string ErrorText(const std::error_code& error) {
    if (error.category() == std::generic_category()) return i18n::SystemErrorText(error.value());
    return error.message();
}

}  // namespace

fs::path PdfTemporaryPath(const fs::path& fullPath) {
    return fullPath.parent_path() / (fs::path(".~txrv-") += fullPath.filename());
}

void WritePdfFile(const fs::path& fullPath,
                  const std::function<void(const fs::path& temporary)>& exportTo) {
    const fs::path temporary = PdfTemporaryPath(fullPath);
    std::error_code ignored;
    fs::remove(temporary, ignored);  // left by an earlier run that was killed
    try {
        exportTo(temporary);
    } catch (...) {
        fs::remove(temporary, ignored);
        throw;
    }
    std::error_code error;
    fs::rename(temporary, fullPath, error);
    if (error) {
        fs::remove(temporary, ignored);
        throw SpreadsheetError(
            i18n::Tr("cannot write {1}: {2}", ProgramName(fullPath.filename()), ErrorText(error)));
    }
}

}  // namespace txrv::office
