#pragma once

#include <filesystem>
#include <string>

namespace txrv {

// The process's current directory (the working directory) as a Windows-1250
// name; throws IoError when the system cannot tell it.
std::string CurrentDirectory();

// Makes the folder the working directory; throws std::runtime_error saying that the program
// cannot work in it, and why.
void EnterWorkingDirectory(const std::filesystem::path& folder);

}  // namespace txrv
