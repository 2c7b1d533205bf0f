#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace txrv::firms {

// The name and tax number a firm without an entity file gets.
inline constexpr const char* kDefaultEntityName = "Orvik-Soft Brenvica";
inline constexpr const char* kDefaultEntityNip = "123-456-32-18";

// The 18 Polish letters in Windows-1250: "ąćęłńóśżźĄĆĘŁŃÓŚŻŹ".
inline constexpr std::string_view kPolishLetters =
    "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\xBF\x9F\xA5\xC6\xCA\xA3\xD1\xD3\x8C\xAF\x8F";

// The Mazovia codes of the first 17 of those letters (all but Ź): the entity
// file's letter codes unless a "Pol" line gives its own.
inline constexpr std::string_view kMazoviaLetterCodes =
    "\x86\x8D\x91\x92\xA4\xA2\x9E\xA7\xA6\x8F\x95\x90\x9C\xA5\xA3\x98\xA1";

// A firm's name and tax number, Windows-1250.
struct EntityDetails {
    std::string name = kDefaultEntityName;
    std::string nip = kDefaultEntityNip;
};

// Reads the firm's entity file "Podmiot1.TXT" in the firm folder (a path on disk);
// nullopt when it cannot be opened. A failure while reading or closing throws IoError,
// and a file that a symbolic link leads out of the firm folder is not read:
// LinkOutOfFolder.
std::optional<EntityDetails> ReadEntityFile(const std::filesystem::path& firmFolder);

// The name as the "PNa" line holds it: everything after the first "=", leading
// blanks and every comma removed.
std::string CleanEntityName(std::string_view line);

// Replaces each byte found in letterCodes (its first position j) by the j-th
// Polish letter; other bytes stay. The length does not change.
std::string ConvertPolishLetters(std::string_view text, std::string_view letterCodes);

// The name as it goes into a file name: only blanks, "-", A-Z, a-z and the
// Polish letters kept, the first blank made "-", and cut at the next blank.
std::string FileNameForm(std::string_view entityName);

}  // namespace txrv::firms
