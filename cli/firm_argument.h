#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "firms/firm_list.h"
#include "i18n/tr.h"

namespace txrv::cli {

// A folder's name on disk as a text that scripts can pass back to --firm: the name
// itself when it is UTF-8, with each "\" written "\\" and each byte that is not part of
// a UTF-8 character written "\xNN" (two capital hex digits). Reversible, unlike the
// Windows-1250 name that shows such a byte as "?".
std::string FolderText(const std::filesystem::path& folder);

// The firm that --firm names: a firm folder of the working directory as the firm list has it,
// named as on disk (any letter case, as ResolveCase finds it) or by its FolderText, a
// trailing "/" allowed. Throws, saying what was given and what to give, for anything else:
// a path, a folder that is no firm, nothing at all.
firms::FirmItem FirmFolderArgument(const std::string& given);

// What a fill without a firm says, to be translated (i18n::Tr or TrUtf8).
inline constexpr const char* kNoFirmChosen =
    i18n::TrMark("Nie wybrano firmy: podaj jej folder opcją --firm");

// The firm folders of the working directory, in the order of the firm list; throws when it
// holds none, with what to do.
std::vector<firms::FirmItem> WorkingDirectoryFirms();

}  // namespace txrv::cli
