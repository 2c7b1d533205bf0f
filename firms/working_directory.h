#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace txrv::firms {

// Whether the current directory is a working directory already: it holds a firm folder
// or one of the two templates. The window asks for another folder when it is not.
bool IsWorkingDirectory();

// The names of the two templates that `dir` does not hold.
std::vector<std::string> MissingTemplates(const std::filesystem::path& dir);

// Copies the named templates from `from` into `to`, never over a file of that name;
// throws std::runtime_error naming the template and the reason.
void CopyTemplates(const std::filesystem::path& from, const std::filesystem::path& to,
                   const std::vector<std::string>& names);

}  // namespace txrv::firms
