#include "firms/entity_file.h"

#include "platform/text_file.h"

namespace txrv::firms {
namespace {

bool Contains(const std::string& line, const char* key) {
    return line.find(key) != std::string::npos;
}

// Characters first to first + count - 1 (counted from 1), as many as there are.
std::string Columns(const std::string& line, size_t first, size_t count) {
    return first - 1 < line.size() ? line.substr(first - 1, count) : std::string();
}

// The NIP's columns of its line. A blank too many before the line's "=" shifts the "=" into
// them; the number is what follows it.
std::string NipColumns(const std::string& line) {
    std::string nip = Columns(line, 9, 20);
    const size_t first = nip.find_first_not_of(' ');
    if (first != std::string::npos && nip[first] == '=') nip.erase(0, first + 1);
    return nip;
}

}  // namespace

std::optional<EntityDetails> ReadEntityFile(const std::filesystem::path& firmFolder) {
    auto reader = TextFileReader::OpenQuietlyInFolder(firmFolder / "Podmiot1.TXT");
    if (!reader) return std::nullopt;
    EntityDetails details;
    std::string letterCodes(kMazoviaLetterCodes);
    std::string line;
    // The first line is read without looking for the end, so an empty file gives one empty line.
    for (;;) {
        line = reader->ReadLine();
        if (Contains(line, "Pol")) letterCodes = Columns(line, 9, 18);
        if (Contains(line, "NIP")) details.nip = NipColumns(line);
        if (Contains(line, "PNa") || reader->AtEnd()) break;
    }
    reader->Close();
    details.name = ConvertPolishLetters(CleanEntityName(line), letterCodes);
    return details;
}

std::string CleanEntityName(std::string_view line) {
    std::string name(line);
    if (const size_t eq = name.find('='); eq != std::string::npos) name.erase(0, eq + 1);
    const size_t start = name.find_first_not_of(' ');
    name.erase(0, start == std::string::npos ? name.size() : start);
    std::erase(name, ',');
    return name;
}

std::string ConvertPolishLetters(std::string_view text, std::string_view letterCodes) {
    std::string converted(text);
    for (char& c : converted) {
        const size_t j = letterCodes.find(c);
        if (j != std::string_view::npos && j < kPolishLetters.size()) c = kPolishLetters[j];
    }
    return converted;
}

std::string FileNameForm(std::string_view entityName) {
    std::string form;
    for (char c : entityName) {
        const bool kept = c == ' ' || c == '-' || (c >= 'A' && c <= 'Z') ||
                          (c >= 'a' && c <= 'z') ||
                          kPolishLetters.find(c) != std::string_view::npos;
        if (kept) form.push_back(c);
    }
    if (const size_t blank = form.find(' '); blank != std::string::npos) form[blank] = '-';
    if (const size_t blank = form.find(' '); blank != std::string::npos) form.erase(blank, 99);
    return form;
}

}  // namespace txrv::firms
