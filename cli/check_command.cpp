#include "cli/commands.h"

namespace txrv::cli {

void AddCheckCommand(CLI::App&) {}

}  // namespace txrv::cli
