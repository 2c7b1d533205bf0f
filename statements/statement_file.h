#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace txrv::statements {

// Why a statement may not be saved under the name, as a caption (Windows-1250);
// nullopt when it may. A statement name is the name of a file in the working
// directory and nothing else: no folder part, no "." or "..", no wildcard, not
// empty; not a template's, a ledger's or the settings file's name in any letter
// case; not ending in a blank or a dot; and it names an ordinary file with no other name
// (not reached through a symbolic link, no second hard link) or nothing yet. Reads nothing
// but the working directory's entry of that name.
std::optional<std::string> StatementFileRefusal(std::string_view name);

// Why the working directory's entry of that name may not be written over, as the words that
// follow the name in a caption (Windows-1250); nullopt when it names an ordinary file with no
// other name, or nothing yet. Reads nothing but that entry.
std::optional<std::string> FileEntryRefusal(std::string_view name);

// Why the working directory's file of that name may not be read, as a caption (Windows-1250);
// nullopt when it may: the name is a file of the working directory and its entry no symbolic
// link leading out of it. Reads nothing but the entry and where it leads: asked right before
// the office opens the file by that name.
std::optional<std::string> ReadingRefusal(std::string_view name);

}  // namespace txrv::statements
