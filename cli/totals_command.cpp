#include "cli/commands.h"

namespace txrv::cli {

void AddTotalsCommand(CLI::App& app) { app.add_subcommand("totals", "not built yet"); }

}  // namespace txrv::cli
