#include "statements/statement_file.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "firms/settings_file.h"
#include "firms/statement_names.h"
#include "i18n/tr.h"
#include "platform/file_entry.h"
#include "platform/io_error.h"
#include "platform/link_reach.h"
#include "platform/native_path.h"
#include "platform/new_file.h"
#include "text/letter_case.h"

namespace txrv::statements {
namespace {

namespace fs = std::filesystem;

bool HasLedgerExtension(std::string_view name) {
    return name.size() >= 4 && SameIgnoringCase(name.substr(name.size() - 4), ".DFX");
}

// The office's lock file of a document: this, the document's name and "#".
constexpr std::string_view kLockPrefix = ".~lock.";
// No file system holds a longer name, in bytes (UTF-16 units on Windows).
constexpr size_t kLongestName = 255;

// Why the name belongs to a file that some program keeps beside the documents, or is too long
// for the office to keep such a file beside it; nullopt when neither.
std::optional<std::string> KeptFileNameRefusal(std::string_view name, const fs::path& file) {
    const auto startsWith = [name](std::string_view start) {
        return name.size() >= start.size() && SameIgnoringCase(name.substr(0, start.size()), start);
    };
    const auto endsWith = [name](std::string_view end) {
        return name.size() >= end.size() &&
               SameIgnoringCase(name.substr(name.size() - end.size()), end);
    };
    if (startsWith(kLockPrefix)) {
        return i18n::Tr(
            " to plik blokady dokumentu otwartego w arkuszu kalkulacyjnym; podaj inną nazwę");
    }
    if (startsWith(kOurTemporaryPrefix)) {
        return i18n::Tr(" to plik tymczasowy TXRV; podaj inną nazwę");
    }
    if (startsWith("lu") && endsWith(".tmp")) {
        return i18n::Tr(" to plik tymczasowy arkusza kalkulacyjnego; podaj inną nazwę");
    }
    if (name.front() == '.') {
        return i18n::Tr(
            " to nazwa pliku ukrytego (zaczyna się kropką); podaj nazwę bez "
            "kropki na początku");
    }
    // The office keeps ".~lock.NAME#" beside a document it opens, and fails to save one whose
    // lock file no file system would hold.
    const size_t longest = kLongestName - kLockPrefix.size() - 1;
    if (file.filename().native().size() > longest) {
        return i18n::Tr(
            " jest za długa: arkusz kalkulacyjny nie zapisze pliku o nazwie dłuższej "
            "niż {1} bajtów; podaj krótszą nazwę",
            std::to_string(longest));
    }
    return std::nullopt;
}

}  // namespace

std::string RefusalCaption(std::string_view name, const std::string& why) {
    return "\"" + std::string(name) + "\"" + why + i18n::Tr("; nic nie zapisano");
}

std::optional<std::string> StatementFileRefusal(std::string_view name) {
    if (name.empty()) return i18n::Tr("Nie podano nazwy zestawienia; nic nie zapisano");
    if (!IsPlainFileName(name)) {
        return RefusalCaption(name, i18n::Tr(" to nie nazwa pliku w katalogu roboczym"));
    }
    // Windows drops a trailing blank or dot: such a name is another file's there (the
    // template's, say) and this one's here.
    if (name.back() == ' ' || name.back() == '.') {
        return RefusalCaption(name,
                              i18n::Tr(" kończy się spacją lub kropką, których Windows w nazwie "
                                       "pliku nie zachowuje; podaj nazwę bez nich"));
    }
    for (const char* templateName : {firms::kTaxBookTemplate, firms::kRevenueTemplate}) {
        if (SameIgnoringCase(name, templateName)) {
            return RefusalCaption(name, i18n::Tr(" to plik wzorcowy {1}", templateName));
        }
    }
    if (HasLedgerExtension(name)) {
        return RefusalCaption(name, i18n::Tr(" to nazwa pliku księgi (*.DFX)"));
    }
    if (SameIgnoringCase(name, firms::kSettingsFileName)) {
        return RefusalCaption(name, i18n::Tr(" to plik ustawień {1}", firms::kSettingsFileName));
    }

    if (const std::optional<std::string> why = FileEntryRefusal(name)) {
        return RefusalCaption(name, *why);
    }
    return std::nullopt;
}

std::optional<std::string> WriteRefusal(std::string_view name, const fs::path& file,
                                        std::uintmax_t bytes) {
    try {
        ProbeWrite(file, bytes);
    } catch (const IoError& e) {
        return RefusalCaption(name, ": " + WriteFailureText(e.code(), file.parent_path()));
    }
    return std::nullopt;
}

std::optional<std::string> ReadingRefusal(std::string_view name) {
    if (!IsPlainFileName(name)) {
        return i18n::Tr("\"{1}\" is not a file name of the working directory", name);
    }
    try {
        RefuseLinkOutOfFolder(NativePath(name));
    } catch (const LinkOutOfFolder& e) {
        return e.what();
    }
    return std::nullopt;
}

std::optional<std::string> FileEntryRefusal(std::string_view name) {
    // The entry the office would write, found in any letter case as every file is.
    const fs::path file = NativePath(name);
    if (name.empty()) return i18n::Tr(" to nie nazwa pliku w katalogu roboczym");
    if (const std::optional<std::string> why = KeptFileNameRefusal(name, file)) return why;
    // A device name opens the device in every folder, whatever lies on the disk.
    if (IsDeviceName(file)) return i18n::Tr(" nie jest zwykłym plikiem");
    std::error_code error;
    const fs::file_type type = fs::symlink_status(file, error).type();
    // Anything but its absence (a name too long for the file system, say) leaves no file to
    // save. Windows says a name too long is merely missing: no file system holds one.
    if (error && type != fs::file_type::not_found) {
        return i18n::Tr(" to nie nazwa pliku w katalogu roboczym");
    }
    switch (type) {
        case fs::file_type::not_found:
        // A file with other names too (a backup made as a hard link) is replaced under this
        // name alone: the others keep the old file.
        case fs::file_type::regular:
            return std::nullopt;
        case fs::file_type::symlink:
            return i18n::Tr(" jest dowiązaniem (skrótem) do innego pliku");
        default:
            return i18n::Tr(" nie jest zwykłym plikiem");
    }
}

}  // namespace txrv::statements
