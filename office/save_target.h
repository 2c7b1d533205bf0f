#pragma once

#include <filesystem>

namespace txrv::office {

// Before an office saves a workbook at fullPath: a file there with other names too gets one
// of its own (GiveNameAFileOfItsOwn), so that the save, which may write in place, leaves the
// other names their old file. Throws SpreadsheetError "cannot copy NAME: why".
void GiveSaveTargetAFileOfItsOwn(const std::filesystem::path& fullPath);

}  // namespace txrv::office
