#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace txrv::firms {

// The settings file in the working directory; it remembers the firm combo's text.
inline constexpr const char* kSettingsFileName = "TXRV.INI";

// The remembered firm: the first line of the settings file; nullopt when the
// file cannot be opened. A failure while reading or closing throws IoError.
std::optional<std::string> ReadSettings();

// Writes the firm combo's text as the whole settings file, with no line end;
// throws IoError when the file cannot be created, written or closed.
void WriteSettings(std::string_view firmComboText);

}  // namespace txrv::firms
