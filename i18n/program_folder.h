#pragma once

#include <filesystem>

namespace txrv::i18n {

// The folder of the running program's own file; empty when the system does not tell. The
// catalogues and our templates are found from there.
std::filesystem::path ProgramFolder();

}  // namespace txrv::i18n
