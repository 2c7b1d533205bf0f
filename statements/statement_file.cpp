#include "statements/statement_file.h"

#include <filesystem>
#include <system_error>

#include "firms/settings_file.h"
#include "firms/statement_names.h"
#include "i18n/tr.h"
#include "platform/file_entry.h"
#include "platform/link_reach.h"
#include "platform/native_path.h"
#include "text/letter_case.h"

namespace txrv::statements {
namespace {

namespace fs = std::filesystem;

bool HasLedgerExtension(std::string_view name) {
    return name.size() >= 4 && SameIgnoringCase(name.substr(name.size() - 4), ".DFX");
}

// The caption: the name in quotation marks, why, and that nothing was saved.
std::string Refused(std::string_view name, const std::string& why) {
    return "\"" + std::string(name) + "\"" + why + i18n::Tr("; nic nie zapisano");
}

}  // namespace

std::optional<std::string> StatementFileRefusal(std::string_view name) {
    if (name.empty()) return i18n::Tr("Nie podano nazwy zestawienia; nic nie zapisano");
    if (!IsPlainFileName(name)) {
        return Refused(name, i18n::Tr(" to nie nazwa pliku w katalogu roboczym"));
    }
    // Windows drops a trailing blank or dot: such a name is another file's there (the
    // template's, say) and this one's here.
    if (name.back() == ' ' || name.back() == '.') {
        return Refused(name, i18n::Tr(" kończy się spacją lub kropką, których Windows w nazwie "
                                      "pliku nie zachowuje; podaj nazwę bez nich"));
    }
    for (const char* templateName : {firms::kTaxBookTemplate, firms::kRevenueTemplate}) {
        if (SameIgnoringCase(name, templateName)) {
            return Refused(name, i18n::Tr(" to plik wzorcowy {1}", templateName));
        }
    }
    if (HasLedgerExtension(name)) {
        return Refused(name, i18n::Tr(" to nazwa pliku księgi (*.DFX)"));
    }
    if (SameIgnoringCase(name, firms::kSettingsFileName)) {
        return Refused(name, i18n::Tr(" to plik ustawień {1}", firms::kSettingsFileName));
    }

    if (const std::optional<std::string> why = FileEntryRefusal(name)) {
        return Refused(name, *why);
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
    // A device name opens the device in every folder, whatever lies on the disk.
    if (IsDeviceName(file)) return i18n::Tr(" nie jest zwykłym plikiem");
    std::error_code error;
    const fs::file_type type = fs::symlink_status(file, error).type();
    // Anything but its absence (a name too long for the file system, say) leaves no file to
    // save. Windows says a name too long is merely missing: no file system holds one.
    constexpr size_t kLongestName = 255;
    if ((error && type != fs::file_type::not_found) ||
        file.filename().native().size() > kLongestName) {
        return i18n::Tr(" to nie nazwa pliku w katalogu roboczym");
    }
    switch (type) {
        case fs::file_type::not_found:
            return std::nullopt;
        case fs::file_type::regular:
            // The office rewrites such a file in place: the other names (the template, a file
            // outside the working directory) would change with it.
            if (HardLinkCount(file, error) > 1 && !error) {
                return i18n::Tr(
                    " ma w systemie plików więcej niż jedną nazwę (dowiązanie "
                    "twarde), a zapis zmieniłby plik pod inną nazwą; podaj inną "
                    "nazwę zestawienia");
            }
            return std::nullopt;
        case fs::file_type::symlink:
            return i18n::Tr(" jest dowiązaniem (skrótem) do innego pliku");
        default:
            return i18n::Tr(" nie jest zwykłym plikiem");
    }
}

}  // namespace txrv::statements
