#pragma once

#include <memory>

#include "sheet/application_source.h"

namespace txrv::sheet {

// The spreadsheet application of the system the programs are built for: each build links
// the one definition of its backend.
std::unique_ptr<ApplicationSource> MakeSystemSource();

}  // namespace txrv::sheet
