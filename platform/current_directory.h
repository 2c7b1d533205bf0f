#pragma once

#include <string>

namespace txrv {

// The process's current directory (the working directory) as a Windows-1250
// name; throws IoError when the system cannot tell it.
std::string CurrentDirectory();

}  // namespace txrv
