#pragma once

#include <filesystem>
#include <functional>

namespace txrv::office {

// Writes the PDF at fullPath through exportTo, which writes it at the path it is given: a
// file of fullPath's name in a private folder made beside it (PrivateFolderBeside), since an
// office writes by name; the file is then given the user's mode and renamed over fullPath, so
// a PDF is never seen half-written, a failed export leaves the old one whole, and nothing
// planted beside it is written through. Whatever exportTo throws is passed on; a folder or
// rename that fails throws SpreadsheetError "cannot write NAME: why". The private folder is
// gone either way.
void WritePdfFile(const std::filesystem::path& fullPath,
                  const std::function<void(const std::filesystem::path& temporary)>& exportTo);

}  // namespace txrv::office
