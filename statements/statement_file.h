#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace txrv::statements {

// The caption of a refused name: the name in quotation marks, why (the words that follow the
// name, as FileEntryRefusal gives them), and that nothing was saved.
std::string RefusalCaption(std::string_view name, const std::string& why);

// Why a statement may not be saved under the name, as a caption (Windows-1250);
// nullopt when it may. A statement name is the name of a file in the working
// directory and nothing else: no folder part, no "." or "..", no wildcard, not
// empty; not a template's, a ledger's or the settings file's name in any letter
// case; not ending in a blank or a dot; and it names an ordinary file (not reached through a
// symbolic link) or nothing yet, as FileEntryRefusal allows. Reads nothing
// but the working directory's entry of that name (FileEntryRefusal).
std::optional<std::string> StatementFileRefusal(std::string_view name);

// Why the working directory's entry of that name may not be written over, as the words that
// follow the name in a caption (Windows-1250); nullopt when it names an ordinary file (with
// other names too: the save replaces this one alone), or nothing yet. Refused by the name
// alone: the office's lock files (.~lock.NAME#) and temporary files (lu*.tmp), ours (.~txrv…),
// hidden files (a leading dot), and a name whose lock file would be longer than a file system
// holds. Reads nothing but that entry.
std::optional<std::string> FileEntryRefusal(std::string_view name);

// Why nothing can be saved under the name now, as a caption (Windows-1250): a probe of
// `bytes` bytes written beside `file` (the name's file on disk) fails, for a full disk or a
// folder that may not be written (WriteFailureText), or any other reason. nullopt when it
// can. Asked before the office is, which would blame the workbook it was opening instead.
std::optional<std::string> WriteRefusal(std::string_view name, const std::filesystem::path& file,
                                        std::uintmax_t bytes);

// Why the working directory's file of that name may not be read, as a caption (Windows-1250);
// nullopt when it may: the name is a file of the working directory and its entry no symbolic
// link leading out of it. Reads nothing but the entry and where it leads: asked right before
// the office opens the file by that name.
std::optional<std::string> ReadingRefusal(std::string_view name);

}  // namespace txrv::statements
