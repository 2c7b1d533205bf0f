#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "i18n/catalogue.h"
#include "i18n/mo/mo_file.h"
#include "i18n/program_folder.h"

namespace txrv::i18n {

namespace {

namespace fs = std::filesystem;

// The value of an environment variable; empty when it is not set.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// "pl" of "pl_PL.UTF-8", "pl@euro", "pl".
std::string LanguageOf(const std::string& locale) {
    return locale.substr(0, locale.find_first_of("_.@"));
}

// The languages asked for, as gettext takes them: the locale of the messages (LC_ALL,
// LC_MESSAGES, LANG, the first one set); "C" or "POSIX" there means the source texts and
// nothing else; otherwise LANGUAGE's list comes first. Without any of them, the user's
// language of Windows.
std::vector<std::string> AskedLanguages() {
    std::string locale = Env("LC_ALL");
    if (locale.empty()) locale = Env("LC_MESSAGES");
    if (locale.empty()) locale = Env("LANG");
    if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return {};
    std::vector<std::string> asked;
    const std::string list = Env("LANGUAGE");
    for (size_t at = 0; at < list.size();) {
        const size_t end = std::min(list.find(':', at), list.size());
        if (end > at) asked.push_back(LanguageOf(list.substr(at, end - at)));
        at = end + 1;
    }
    if (!locale.empty()) asked.push_back(LanguageOf(locale));
    if (asked.empty() && PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_POLISH) {
        asked.push_back("pl");
    }
    return asked;
}

// Installed, the catalogues lie beside the program (share\locale); run from the build tree
// (under wine, whose drive Z: is the Linux root), in the tree's own locale folder.
fs::path LocaleFolder() {
    const fs::path program = ProgramFolder();
    const std::string buildDir = TXRV_BUILD_DIR;
    const fs::path build =
        (fs::path(L"Z:\\") /
         fs::path(std::u8string(buildDir.begin(), buildDir.end())).relative_path())
            .lexically_normal()
            .make_preferred();
    std::wstring programText = program.lexically_normal().wstring() + L"\\";
    std::wstring buildText = build.wstring() + L"\\";
    for (auto* text : {&programText, &buildText}) {
        for (wchar_t& c : *text) c = static_cast<wchar_t>(std::towlower(c));
    }
    if (programText.starts_with(buildText)) return build / L"locale";
    return program / L"share" / L"locale";
}

// The catalogue of the first language asked for that has one; none is the source texts.
const MoCatalogue* Load() {
    // Kept for the life of the program: the texts handed out stay valid.
    static std::deque<MoCatalogue> loaded;
    static std::mutex guard;
    const fs::path folder = LocaleFolder();
    for (const std::string& language : AskedLanguages()) {
        if (language.empty() || language == "C" || language == "en") return nullptr;
        const fs::path file = folder / fs::path(std::u8string(language.begin(), language.end())) /
                              L"LC_MESSAGES" / L"txrv.mo";
        if (std::optional<MoCatalogue> catalogue = MoCatalogue::Read(file)) {
            const std::lock_guard<std::mutex> lock(guard);
            loaded.push_back(std::move(*catalogue));
            return &loaded.back();
        }
    }
    return nullptr;
}

std::atomic<const MoCatalogue*> current{nullptr};
std::once_flag chosen;

const MoCatalogue* Current() {
    std::call_once(chosen, [] { current = Load(); });
    return current.load();
}

}  // namespace

void UseUserLanguage() {
    std::call_once(chosen, [] {});
    current = Load();
}

const char* LookUp(const char* source) {
    const MoCatalogue* catalogue = Current();
    const char* translation = catalogue == nullptr ? nullptr : catalogue->Find(source);
    return translation == nullptr ? source : translation;
}

const char* LookUpSystemError(int error) { return LookUp(std::strerror(error)); }

bool SystemFiguresArePolish() {
    return PRIMARYLANGID(LANGIDFROMLCID(GetUserDefaultLCID())) == LANG_POLISH;
}

}  // namespace txrv::i18n
