/*
 * Turns the text given for a firm into an entry of the firm list, and a folder's name into text
 * that can be given back. The text is looked up as it stands, then with its escapes undone, and
 * only a folder that firms::ListFirms returned is accepted. When neither is found, the checks run
 * from the most particular reason to the most general, and the first that fits throws its message.
 */
#include "cli/firm_argument.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "cli/command_suggestion.h"
#include "cli/output_text.h"
#include "firms/working_directory.h"
#include "i18n/tr.h"
#include "platform/native_path.h"
#include "text/windows1250.h"

namespace txrv::cli {
namespace fs = std::filesystem;
namespace {

// Gives 0 to 15, or -1 for a character that is no hex digit, which UnescapedFolderText tests
// before it computes a byte.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The name a FolderText stands for; nullopt when the text holds a "\" that is no escape.
std::optional<std::string> UnescapedFolderText(const std::string& text) {
    std::string name;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\\') {
            name += text[at];
        } else if (at + 1 < text.size() && text[at + 1] == '\\') {
            // The second backslash is skipped, so it cannot open an escape of its own: a doubled
            // backslash before "x41" gives one backslash and "x41", not "A".
            name += '\\';
            ++at;
        } else if (at + 3 < text.size() && text[at + 1] == 'x' && HexDigit(text[at + 2]) >= 0 &&
                   HexDigit(text[at + 3]) >= 0) {
            // Digits "B3" give 11 * 16 + 3 = 179, a single byte. Adding 3 here and 1 in the loop
            // header passes all four characters of the escape.
            name += static_cast<char>(HexDigit(text[at + 2]) * 16 + HexDigit(text[at + 3]));
            at += 3;
        } else {
            return std::nullopt;
        }
    }
    return name;
}

// Only a to z change. The bytes of a longer UTF-8 character all lie above 0x7F, so they stay as
// they are.
std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// The firm folder a mistyped name most likely meant (letter case aside), as --firm takes it.
std::optional<std::string> NearestFirm(const std::string& typed,
                                       const std::vector<firms::FirmItem>& firms) {
    // Kept in the order of firms, so that the position of the nearest name is also the position of
    // its firm. Of two equal names the first is taken.
    std::vector<std::string> names;
    for (const firms::FirmItem& firm : firms) names.push_back(UpperAscii(FolderText(firm.folder)));
    const std::optional<std::string> nearest = NearestName(UpperAscii(typed), names);
    if (!nearest) return std::nullopt;
    const auto at = std::find(names.begin(), names.end(), *nearest);
    return FolderText(firms[static_cast<std::size_t>(at - names.begin())].folder);
}

}  // namespace

std::string FolderText(const fs::path& folder) {
    const std::string name = PathUtf8(folder);
    std::string text;
    // Each turn moves on by a whole character, or by one byte where no character starts, so the
    // loop always ends.
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = Utf8SequenceLength(name, at);
        if (length == 0) {
            text += TerminalUtf8(name.substr(at, 1));  // a stray byte: "\xNN"
            ++at;
        } else {
            text += name[at] == '\\' ? "\\\\" : name.substr(at, length);
            at += length;
        }
    }
    return text;
}

firms::FirmItem FirmFolderArgument(const std::string& given) {
    if (given.empty()) throw std::runtime_error(i18n::TrUtf8(kNoFirmChosen));
    // A shell completes a folder's name with a "/".
    std::string name = given;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    // A list that could not be had counts as an empty one; that is told further down, after the
    // check for a folder without a ledger.
    const std::vector<firms::FirmItem> firms =
        firms::ListFirms().value_or(std::vector<firms::FirmItem>{});
    // The pointer leads into the local list, so the firm found is returned as a copy.
    const auto listed = [&](const fs::path& folder) -> const firms::FirmItem* {
        for (const firms::FirmItem& firm : firms) {
            if (firm.folder == folder) return &firm;
        }
        return nullptr;
    };
    const fs::path folder = ResolveCase(PathFromUtf8(name));
    // The literal name goes first: a folder whose real name looks like an escape wins over the
    // folder that the escape would mean.
    const firms::FirmItem* firm = listed(folder);
    if (firm == nullptr) {
        if (const std::optional<std::string> unescaped = UnescapedFolderText(name)) {
            firm = listed(ResolveCase(PathFromUtf8(*unescaped)));
        }
    }
    if (firm != nullptr) return *firm;
    // A folder of the working directory that only lacks its ledger is told so.
    std::error_code error;
    // True for a single name without a leading dot, so "a/b" and ".." get the general message at
    // the end. The name has a first character here: an empty argument was refused, and the
    // trimming stops at one.
    const bool plainName =
        folder.has_filename() && folder == folder.filename() && name.front() != '.';
    if (plainName && fs::is_directory(folder, error)) {
        throw std::runtime_error(
            i18n::TrUtf8("W folderze firmy {1} nie ma pliku księgi (*.DFX)", given));
    }
    if (firms.empty()) throw std::runtime_error(Windows1250ToUtf8(firms::NoFirmFoldersHere()));
    // symlink_status looks at the link itself, so a link whose target is gone counts as existing
    // and gets the last message, not a suggestion of another name.
    if (plainName && !fs::exists(fs::symlink_status(folder, error))) {
        if (const std::optional<std::string> meant = NearestFirm(name, firms)) {
            throw std::runtime_error(
                i18n::TrUtf8("there is no firm folder {1} (did you mean {2}?)", given, *meant));
        }
        throw std::runtime_error(
            i18n::TrUtf8("there is no firm folder {1}; give a firm folder's name as the command "
                         "txrv-cli firms lists it",
                         given));
    }
    throw std::runtime_error(
        i18n::TrUtf8("\"{1}\" nie jest folderem firmy w katalogu roboczym; podaj nazwę "
                     "folderu firmy tak, jak wypisuje ją polecenie txrv-cli firms",
                     given));
}

std::vector<firms::FirmItem> WorkingDirectoryFirms() {
    std::vector<firms::FirmItem> firms =
        firms::ListFirms().value_or(std::vector<firms::FirmItem>{});
    // Callers may count on at least one firm.
    if (firms.empty()) throw std::runtime_error(Windows1250ToUtf8(firms::NoFirmFoldersHere()));
    return firms;
}

}  // namespace txrv::cli
