/*
 * The firm combo's text is written whole but read back as one line, so a text with a line break
 * would return shortened.
 */
#include "firms/settings_file.h"

#include "platform/text_file.h"

namespace txrv::firms {

std::optional<std::string> ReadSettings() {
    auto reader = TextFileReader::OpenQuietly(kSettingsFileName);
    if (!reader) return std::nullopt;
    std::string line = reader->ReadLine();
    reader->Close();
    return line;
}

void WriteSettings(std::string_view firmComboText) {
    WriteTextFile(kSettingsFileName, firmComboText);
}

}  // namespace txrv::firms
