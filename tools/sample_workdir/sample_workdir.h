#pragma once

#include <filesystem>
#include <vector>

#include "tools/sample_workdir/sample_firms.h"

namespace txrv {

// The template workbooks a working directory needs.
inline constexpr const char* kSampleTemplates[] = {"KPiR-XRV.xls", "PiR-wPM.xls"};

// Fills `dir` (created if missing) as a bookkeeper's working directory: the
// folders of SampleFirms(firmCount) with their ledgers and entity files, and copies
// of the two templates found in `templatesDir`. Files of the same names are replaced,
// anything else in `dir` is left alone; no settings file is written. Returns the
// firms written. Throws std::runtime_error naming the file that failed.
std::vector<SampleFirm> WriteSampleWorkDir(const std::filesystem::path& dir,
                                           const std::filesystem::path& templatesDir,
                                           int firmCount = 4);

}  // namespace txrv
