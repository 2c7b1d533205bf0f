/*
 * Passes the path to GiveNameAFileOfItsOwn and turns an IoError from it into a SpreadsheetError
 * whose message names the file without its folder.
 */
#include "office/save_target.h"

#include "i18n/tr.h"
#include "office/spreadsheet.h"
#include "platform/io_error.h"
#include "platform/native_path.h"
#include "platform/new_file.h"

namespace txrv::office {

void GiveSaveTargetAFileOfItsOwn(const std::filesystem::path& fullPath) {
    try {
        GiveNameAFileOfItsOwn(fullPath);
    } catch (const IoError& error) {
        throw SpreadsheetError(
            i18n::Tr("cannot copy {1}: {2}", ProgramName(fullPath.filename()), error.what()));
    }
}

}  // namespace txrv::office
