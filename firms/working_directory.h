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

// Our templates: installed with the program (<prefix>/share/txrv/templates), else, run from
// its build tree, those of the source tree.
std::filesystem::path OurTemplates();

// What a run says when the template it needs (the name of a template above) is not in the
// working directory: so, and where our templates are and how to copy the one needed
// (Windows-1250 caption; nothing was saved).
std::string MissingTemplateCaption(const std::string& templateName);

// What a command run outside any working directory says (Windows-1250): the current
// directory holds no firm folder; when it is a firm folder itself, so, with its parent.
std::string NoFirmFoldersHere();

}  // namespace txrv::firms
