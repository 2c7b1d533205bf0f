/*
 * Exports a PDF into a private folder beside its destination, then moves it into place.
 * CannotWrite rewords an IoError from making the folder or from the move.
 */
#include "office/pdf_file.h"

#include <optional>

#include "i18n/tr.h"
#include "office/spreadsheet.h"
#include "platform/io_error.h"
#include "platform/native_path.h"
#include "platform/new_file.h"

namespace txrv::office {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void CannotWrite(const fs::path& fullPath, const IoError& error) {
    throw SpreadsheetError(
        i18n::Tr("cannot write {1}: {2}", ProgramName(fullPath.filename()), error.what()));
}

}  // namespace

void WritePdfFile(const fs::path& fullPath,
                  const std::function<void(const fs::path& temporary)>& exportTo) {
    // Optional so that it can be built inside the try block and still live until the move.
    std::optional<PrivateFolderBeside> folder;
    try {
        folder.emplace(fullPath);
    } catch (const IoError& error) {
        CannotWrite(fullPath, error);
    }
    // Called outside the try blocks, so an IoError from exportTo isn't reworded.
    exportTo(folder->Path() / fullPath.filename());
    GiveOurFileTheUsersMode(folder->Path() / fullPath.filename());
    try {
        folder->MoveOver(fullPath.filename());
    } catch (const IoError& error) {
        CannotWrite(fullPath, error);
    }
}

}  // namespace txrv::office
