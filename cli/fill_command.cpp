#include "cli/commands.h"

namespace txrv::cli {

void AddFillCommand(CLI::App& app) { app.add_subcommand("fill", "not built yet"); }

}  // namespace txrv::cli
