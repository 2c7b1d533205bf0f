/*
 * Replaces a text file as a whole, or creates it, by way of NewFile. The name is resolved once,
 * and the checks and the write all use that result. Devices, links and folders are refused before
 * anything is written.
 */
#include <windows.h>

#include <stdexcept>

#include "i18n/tr.h"
#include "platform/file_entry.h"
#include "platform/io_error.h"
#include "platform/native_path.h"
#include "platform/new_file.h"
#include "platform/text_file.h"
#include "platform/win32/last_error.h"
#include "platform/win32/reparse_tag.h"

namespace txrv {

void WriteTextFile(const std::filesystem::path& file, std::string_view text) {
    const std::filesystem::path resolved = ResolveCase(file);
    if (IsDeviceName(resolved)) throw IoError(kIoAccessDenied);
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (GetFileAttributesExW(resolved.c_str(), GetFileExInfoStandard, &info)) {
        // A cloud file's placeholder is written as a file; a link never.
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsLink(resolved)) {
            throw std::runtime_error(
                i18n::Tr("{1} to dowiązanie (skrót) do innego pliku; nie "
                         "zapisuję przez nie",
                         ProgramName(resolved)));
        }
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            throw IoError(kIoAccessDenied);
        }
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        // Only a missing file counts as a new one; a missing parent folder, for instance, is an
        // error here.
        throw IoError(IoCodeFromLastError());
    }
    NewFile written(resolved);
    written.Write(text);
    // Without this call the destructor would discard the text and leave the old file in place.
    written.Commit();
}

}  // namespace txrv
