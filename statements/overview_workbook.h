#pragma once

#include <filesystem>
#include <vector>

#include "office/spreadsheet.h"
#include "statements/firm_overview.h"

namespace txrv::statements {

// Writes the overview into a new workbook, a heading row and one row per firm (the figures
// as numbers, the rest as text), and saves it at `file`. Where the office shows windows the
// workbook is left open and shown for the user; otherwise it is closed. Throws
// SpreadsheetError when the office rejects a call; a workbook not saved is closed.
void SaveOverviewWorkbook(office::Application& app, const std::vector<FirmOverview>& firms,
                          const std::filesystem::path& file);

}  // namespace txrv::statements
