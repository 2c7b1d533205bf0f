#include <libintl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "i18n/catalogue.h"
#include "i18n/mo/mo_file.h"
#include "i18n/program_folder.h"

namespace txrv::i18n {

namespace {

constexpr const char* kDomain = "txrv";

// Run from the build tree (the program's file lies below it), a program reads the catalogue
// built there; installed, it reads <prefix>/share/locale, found from its own place
// (<prefix>/bin/txrv), so an installation under any prefix finds its own.
std::filesystem::path LocaleFolder() {
    const std::filesystem::path program = ProgramFolder();
    if (program.empty()) return TXRV_INSTALL_LOCALE_DIR;
    const std::filesystem::path build = TXRV_BUILD_DIR;
    if (std::mismatch(build.begin(), build.end(), program.begin(), program.end()).first ==
        build.end()) {
        return TXRV_BUILD_LOCALE_DIR;
    }
    return program.parent_path() / "share" / "locale";
}

// Whether every catalogue of ours in the folder, of whichever language gettext may pick, passes
// the check: gettext trusts what it reads and crashes on a damaged one.
bool CataloguesAreWhole(const std::filesystem::path& folder) {
    std::error_code error;
    for (std::filesystem::directory_iterator language(folder, error), end;
         !error && language != end; language.increment(error)) {
        const std::filesystem::path file =
            language->path() / "LC_MESSAGES" / (std::string(kDomain) + ".mo");
        if (std::filesystem::exists(file, error) && !ReadWholeMoFile(file)) return false;
    }
    return true;
}

// Whether our catalogue is looked in at all; without it every text is its source.
bool translated = false;

void BindOnce() {
    static std::once_flag bound;
    std::call_once(bound, [] {
        const std::filesystem::path folder = LocaleFolder();
        translated = CataloguesAreWhole(folder);
        if (translated) {
            bindtextdomain(kDomain, folder.c_str());
            bind_textdomain_codeset(kDomain, "UTF-8");
        }
        bind_textdomain_codeset("libc", "UTF-8");
    });
}

}  // namespace

void UseUserLanguage() {
    std::setlocale(LC_MESSAGES, "");
    BindOnce();
}

const char* LookUp(const char* source) {
    BindOnce();
    return translated ? dgettext(kDomain, source) : source;
}

bool SystemFiguresArePolish() { return false; }

const char* LookUpSystemError(int error) {
    BindOnce();
    const char* description = strerrordesc_np(error);
    return description == nullptr ? std::strerror(error) : dgettext("libc", description);
}

}  // namespace txrv::i18n
