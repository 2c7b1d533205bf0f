#pragma once

#include <CLI/CLI.hpp>

namespace txrv::cli {

// Each adds one subcommand of txrv-cli, with its options and its action.
void AddTotalsCommand(CLI::App& app);
void AddFirmsCommand(CLI::App& app);
void AddFillCommand(CLI::App& app);
void AddRecordsCommand(CLI::App& app);
void AddCheckCommand(CLI::App& app);
void AddOverviewCommand(CLI::App& app);
void AddWatchCommand(CLI::App& app);

}  // namespace txrv::cli
