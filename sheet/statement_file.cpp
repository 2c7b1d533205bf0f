#include "sheet/statement_file.h"

#include <filesystem>
#include <system_error>

#include "app/settings_file.h"
#include "app/statement_names.h"
#include "platform/letter_case.h"
#include "platform/native_path.h"
#include "platform/windows1250.h"

namespace txrv::sheet {
namespace {

namespace fs = std::filesystem;

// A name the file layer would take for a path, a pattern or a folder of its own.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\*?\0", 5)) == std::string_view::npos;
}

bool HasLedgerExtension(std::string_view name) {
    return name.size() >= 4 && SameIgnoringCase(name.substr(name.size() - 4), ".DFX");
}

// The caption: the name in quotation marks, why, and that nothing was saved.
std::string Refused(std::string_view name, const std::string& whyUtf8) {
    return "\"" + std::string(name) + "\"" + Utf8ToWindows1250(whyUtf8 + "; nic nie zapisano");
}

}  // namespace

std::optional<std::string> StatementFileRefusal(std::string_view name) {
    if (name.empty()) return Utf8ToWindows1250("Nie podano nazwy zestawienia; nic nie zapisano");
    if (!IsPlainFileName(name)) return Refused(name, " to nie nazwa pliku w katalogu roboczym");
    // Windows drops a trailing blank or dot: such a name is another file's there (the
    // template's, say) and this one's here.
    if (name.back() == ' ' || name.back() == '.') {
        return Refused(name,
                       " kończy się spacją lub kropką, których Windows w nazwie pliku nie "
                       "zachowuje; podaj nazwę bez nich");
    }
    for (const char* templateName : {app::kTaxBookTemplate, app::kRevenueTemplate}) {
        if (SameIgnoringCase(name, templateName)) {
            return Refused(name, std::string(" to plik wzorcowy ") + templateName);
        }
    }
    if (HasLedgerExtension(name)) return Refused(name, " to nazwa pliku księgi (*.DFX)");
    if (SameIgnoringCase(name, app::kSettingsFileName)) {
        return Refused(name, std::string(" to plik ustawień ") + app::kSettingsFileName);
    }

    if (const std::optional<std::string> why = FileEntryRefusal(name)) {
        return "\"" + std::string(name) + "\"" + *why + Utf8ToWindows1250("; nic nie zapisano");
    }
    return std::nullopt;
}

std::optional<std::string> FileEntryRefusal(std::string_view name) {
    // The entry the office would write, found in any letter case as every file is.
    std::error_code error;
    const fs::file_type type = fs::symlink_status(NativePath(name), error).type();
    // Anything but its absence (a name too long for the file system, say) leaves no file to save.
    if (error && type != fs::file_type::not_found) {
        return Utf8ToWindows1250(" to nie nazwa pliku w katalogu roboczym");
    }
    switch (type) {
        case fs::file_type::not_found:
            return std::nullopt;
        case fs::file_type::regular:
            // The office rewrites such a file in place: the other names (the template, a file
            // outside the working directory) would change with it.
            if (fs::hard_link_count(NativePath(name), error) > 1 && !error) {
                return Utf8ToWindows1250(
                    " ma w systemie plików więcej niż jedną nazwę (dowiązanie twarde), a zapis "
                    "zmieniłby plik pod inną nazwą; podaj inną nazwę zestawienia");
            }
            return std::nullopt;
        case fs::file_type::symlink:
            return Utf8ToWindows1250(" jest dowiązaniem symbolicznym");
        default:
            return Utf8ToWindows1250(" nie jest zwykłym plikiem");
    }
}

}  // namespace txrv::sheet
