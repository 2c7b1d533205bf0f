// libFuzzer target: the input is the settings file of the working directory. What is read
// is its first line as the text file reader defines one: up to the first carriage return or
// Ctrl-Z, at most the longest line kept; an I/O error (IoError) is expected, anything else is
// a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "firms/settings_file.h"
#include "platform/io_error.h"
#include "platform/text_file.h"
#include "tools/fuzz/fuzz_support.h"

using txrv::fuzz::Check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    txrv::fuzz::EnterWorkDir("settings");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    txrv::fuzz::WriteInput(txrv::firms::kSettingsFileName, data, size);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view line = input.substr(
        0, std::min(input.find_first_of("\r\x1A"), txrv::TextFileReader::kMaxLineLength));
    try {
        const std::optional<std::string> firm = txrv::firms::ReadSettings();
        Check(firm.has_value(), "an existing settings file was not opened");
        Check(*firm == line, "the remembered firm is not the file's first line");
    } catch (const txrv::IoError&) {
    }
    return 0;
}
