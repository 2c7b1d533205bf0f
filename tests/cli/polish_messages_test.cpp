// txrv-cli under a Polish locale: an office's reason, a file error and the help are Polish.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/work_dir.h"

namespace {

// What txrv-cli writes (both streams) when run with the environment and arguments given.
std::string Cli(const std::string& environment, const std::string& arguments) {
    const std::string command =
        environment + " " TXRV_BINARY_DIR "/cli/txrv-cli " + arguments + " 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer;
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
    pclose(pipe);
    return out;
}

TEST(PolishMessages, OfficeReasonFileErrorAndHelpArePolish) {
    WorkDir dir;
    WorkDir::File("KPiR-XRV.xls");
    WorkDir::File("WELDAN20/KPIR2020.DFX", std::string(250, '\0'));
    WorkDir::File("WELDAN20/Podmiot1.TXT", "NIP    =526-10-20-300\r\nPNa=Firma\r\n");
    // A profile folder others may open is refused before any office starts.
    const std::string profile = (std::filesystem::current_path() / "open-profile").string();
    WorkDir::Folder("open-profile");
    ASSERT_EQ(chmod(profile.c_str(), 0777), 0);
    const std::string polish = "LC_ALL=pl_PL.UTF-8 TXRV_OFFICE_PROFILE=" + profile;
    const struct {
        const char* what;
        std::string arguments;
        std::string said;
    } cases[] = {
        {"the office's reason", "fill --firm WELDAN20",
         "Nie ma żadnego Excela w systemie: Folder " + profile +
             ", w którym TXRV trzyma ustawienia LibreOffice, mogą go otwierać inni użytkownicy "
             "tego komputera, nie tylko ty; nie można go bezpiecznie użyć."},
        {"a file error", "totals --ledger BRAK.DFX --year 2020",
         "txrv-cli: nie można odczytać księgi BRAK.DFX: Nie znaleziono pliku\n"},
        {"a firm folder mistyped", "fill --firm WELDAN",
         "txrv-cli: nie ma folderu firmy WELDAN (czy chodziło o WELDAN20?)\n"},
        {"the help", "fill --help", "Wypełnij zestawienie firmy w bieżącym katalogu"},
        {"the firm option of fill", "fill --help",
         "nazwa folderu firmy, tak jak wypisuje ją txrv-cli firms"},
        {"the firm option of check", "check --help",
         "nazwa folderu firmy, tak jak wypisuje ją txrv-cli firms"},
        {"the firm option of the ledger commands", "totals --help",
         "Nazwa folderu firmy, tak jak wypisuje ją txrv-cli firms: jej domyślny"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = Cli(polish, c.arguments);
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
    }
}

}  // namespace
