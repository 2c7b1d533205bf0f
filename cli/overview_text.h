#pragma once

// The overview as a table for a person: a row per firm in aligned columns that fit the
// terminal, and with --long the details under each row.

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "ledger/counted_records.h"
#include "statements/firm_overview.h"

namespace txrv::cli {

// When a file last changed, in local time.
std::tm LocalChangeTime(std::filesystem::file_time_type changed);

class OverviewTable {
  public:
    // Columns for a line of `width` columns: the firm's folder as wide as the widest of
    // `folders` (as shown, UTF-8) up to a limit, its name taking what is left, the revenue,
    // and the status of each kind looked at.
    OverviewTable(std::size_t width, const std::vector<std::string>& folders,
                  std::vector<StatementKind> kinds);

    // The headings.
    std::string Header() const;

    // The firm's row, and under it why it could not be looked at, each line ended; with
    // `details`, every detail too: full name, NIP, year, ledger, figures, statements.
    std::string Rows(const statements::FirmOverview& firm, bool details) const;

  private:
    std::string Line(const std::string& folder, const std::string& name, const std::string& revenue,
                     const std::vector<std::string>& statuses) const;
    std::string Details(const statements::FirmOverview& firm) const;

    std::vector<StatementKind> kinds_;
    std::size_t folderWidth_ = 0;
    std::size_t nameWidth_ = 0;
    std::size_t statusWidth_ = 0;
    std::size_t labelWidth_ = 0;
};

}  // namespace txrv::cli
