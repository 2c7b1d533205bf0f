#pragma once

// One firm's statements filled as `fill --all` fills each firm: shared by `fill --all` and
// `watch`.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/batch_progress.h"
#include "firms/firm_list.h"
#include "ledger/counted_records.h"
#include "office/application_source.h"
#include "text/letter_case.h"

namespace txrv::cli {

using txrv::StatementKind;

// What a batch fills of each firm.
struct BatchChoice {
    std::vector<StatementKind> kinds;
    // Only those of the kinds that the firm keeps: a kind all zero in the year is skipped with
    // a line that says so (firms::ChooseKeptBooks).
    bool keptOnly = false;
    int month = 12;    // the month limit, 0 to 12
    bool pdf = false;  // also each saved statement's PDF
};

// How one firm's fill ended.
struct FirmFillEnd {
    bool officeGone = false;  // the office does not answer: no use going on
    std::string officeSaid;   // then, what the run was told (Windows-1250), naming the office
    // The firm's NIP when its entity file holds one that fails the check.
    std::optional<std::string> suspiciousNip;
};

// Orders statement names as a folder on Windows tells files apart: letter case ignored.
struct IgnoringCase {
    bool operator()(const std::string& a, const std::string& b) const {
        return CompareIgnoringCase(a, b) < 0;
    }
};

// The statement names that firms of a batch have taken, with the firm that took each.
using TakenNames = std::map<std::string, std::string, IgnoringCase>;

// Fills the chosen statements of the firm, each closed once saved, a line each through the
// progress (a skipped one too). A proposed name in `taken` (Windows-1250, with the firm that
// saved under each), or whose statement is another firm's, gives way to the name with the
// firm's folder added (firms::WithFirmFolder); that one is refused when taken too. Names saved
// are added; pass a map of its own for a firm filled alone.
FirmFillEnd FillFirmOfBatch(office::ApplicationSource& source, const firms::FirmItem& firm,
                            const BatchChoice& choice, BatchLines& progress, TakenNames& taken);

}  // namespace txrv::cli
