#include "cli/commands.h"

namespace txrv::cli {

void AddFirmsCommand(CLI::App& app) { app.add_subcommand("firms", "not built yet"); }

}  // namespace txrv::cli
