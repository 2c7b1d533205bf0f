#pragma once

#include <filesystem>
#include <functional>

namespace txrv::office {

// The temporary name beside fullPath that WritePdfFile exports onto: hidden, and ending in
// the name itself, so in ".pdf", which an office would add to a name without it.
std::filesystem::path PdfTemporaryPath(const std::filesystem::path& fullPath);

// Writes the PDF at fullPath through exportTo, which writes it at the path it is given: first
// under PdfTemporaryPath (one left by a run that was killed is removed), then renamed over
// fullPath, so a PDF is never seen half-written and a failed export leaves the old one whole.
// Whatever exportTo throws is passed on; a rename that fails throws SpreadsheetError "cannot
// write NAME: why". The temporary file is gone either way.
void WritePdfFile(const std::filesystem::path& fullPath,
                  const std::function<void(const std::filesystem::path& temporary)>& exportTo);

}  // namespace txrv::office
