#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "office/spreadsheet.h"
#include "statements/firm_overview.h"

namespace txrv::statements {

// The file note an overview keeps: it marks a workbook as an earlier overview, which a new
// one may be saved over.
inline constexpr const char* kOverviewNote = "TXRV.Overview";

// Why the overview may not be saved as `name` (Windows-1250) in the working directory, as a
// caption; nullopt when nothing is there yet or an earlier overview (kOverviewNote). Refused:
// a name no statement may take (StatementFileRefusal), a folder where nothing can be written
// now (WriteRefusal: a full disk, no permission), and any other file, named for what it
// is: a statement (with its firm), a PDF, a workbook or file not made as an overview. A
// workbook there is opened for reading only to look, in the office that `office` gives (asked
// for only then). Throws SpreadsheetError when the office rejects a call.
std::optional<std::string> OverviewFileRefusal(const std::function<office::Application&()>& office,
                                               const std::string& name);

// Writes the overview into a new workbook, a heading row and one row per firm (the figures
// as numbers, the rest as text), notes it as an overview (kOverviewNote) and saves it at
// `file`. Where the office shows windows the
// workbook is left open and shown for the user; otherwise it is closed. Throws
// SpreadsheetError when the office rejects a call; a workbook not saved is closed.
void SaveOverviewWorkbook(office::Application& app, const std::vector<FirmOverview>& firms,
                          const std::filesystem::path& file);

}  // namespace txrv::statements
