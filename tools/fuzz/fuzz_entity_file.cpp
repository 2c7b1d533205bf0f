// libFuzzer target: the input is a firm's "Podmiot1.TXT". It is read through the
// firm's folder as the window reads it, and the name goes on into its file-name
// form; I/O errors (IoError) are expected, anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "firms/entity_file.h"
#include "platform/io_error.h"
#include "tools/fuzz/fuzz_support.h"

using txrv::fuzz::Check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The working directory of the runs holds the firm folder "F".
    std::filesystem::create_directory(txrv::fuzz::EnterWorkDir("entity") / "F");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    txrv::fuzz::WriteInput("F/Podmiot1.TXT", data, size);
    try {
        const auto details = txrv::firms::ReadEntityFile("F");
        Check(details.has_value(), "an existing entity file was not opened");
        Check(details->nip.size() <= 20, "the tax number is longer than 20 characters");
        Check(details->name.find(',') == std::string::npos, "a comma is left in the name");
        const std::string form = txrv::firms::FileNameForm(details->name);
        Check(form.size() <= details->name.size(), "the file-name form grew");
        for (char c : form) {
            const bool kept = c == ' ' || c == '-' || (c >= 'A' && c <= 'Z') ||
                              (c >= 'a' && c <= 'z') ||
                              txrv::firms::kPolishLetters.find(c) != std::string_view::npos;
            Check(kept, "the file-name form keeps a character it should drop");
        }
    } catch (const txrv::IoError&) {
    }
    // The pieces on the raw bytes, with the bytes as their own letter codes too.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string converted = txrv::firms::ConvertPolishLetters(text, text);
    Check(converted.size() == size, "letter conversion changed the length");
    const std::string name = txrv::firms::CleanEntityName(text);
    Check(name.size() <= size, "the cleaned name grew");
    txrv::firms::FileNameForm(text);
    return 0;
}
