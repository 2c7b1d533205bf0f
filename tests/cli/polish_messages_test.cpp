// txrv-cli under a Polish locale: an office's reason, a file error, the help and the command
// line's mistakes are Polish.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/command_output.h"
#include "support/work_dir.h"

namespace {

// What a program of the build writes (both streams) when run with the environment and
// arguments given.
std::string RunProgram(const std::string& program, const std::string& environment,
                       const std::string& arguments) {
    // The environment stands before the program as shell assignments, so it holds for this one
    // command. The arguments are not quoted: the shell splits them at spaces, and "2>&1" joins
    // standard error to the text returned.
    return CommandOutput(environment + " " TXRV_BINARY_DIR "/" + program + " " + arguments +
                         " 2>&1");
}

std::string Cli(const std::string& environment, const std::string& arguments) {
    return RunProgram("cli/txrv-cli", environment, arguments);
}

// Each case runs a real command in the prepared folder and looks for one piece of its output,
// since the rest of the output may vary.
TEST(PolishMessages, OfficeReasonFileErrorAndHelpArePolish) {
    WorkDir dir;
    WorkDir::File("KPiR-XRV.xls");
    WorkDir::File("WELDAN20/KPIR2020.DFX", std::string(250, '\0'));
    WorkDir::File("WELDAN20/Podmiot1.TXT", "NIP    =526-10-20-300\r\nPNa=Firma\r\n");
    // A profile folder others may open is refused before any office starts.
    const std::string profile = (std::filesystem::current_path() / "open-profile").string();
    WorkDir::Folder("open-profile");
    // A folder's mode at creation is cut by the umask, so the open mode is set here explicitly.
    // The test stops if that fails: with a private folder the refusal expected below would not
    // come.
    ASSERT_EQ(chmod(profile.c_str(), 0777), 0);
    // The profile path goes into the command unquoted, so the work folder's path must hold no
    // space.
    const std::string polish = "LC_ALL=pl_PL.UTF-8 TXRV_OFFICE_PROFILE=" + profile;
    // `fill` and `check` describe --firm in the same words, while `totals` has a text of its own
    // that goes on about a default; hence three cases for one option.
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

// What a mistyped command line says, whole, under a Polish locale and under C.
TEST(PolishMessages, ParserErrorsAreSaidInTheUsersLanguage) {
    WorkDir dir;
    const std::string more = "Więcej informacji: uruchom z --help.\n";
    // The range in a month's message depends on the command: `totals` takes 0 to 12, `records` 1
    // to 12. A number out of range (13) and a word (abc) get the same form of message.
    const struct {
        const char* what;
        const char* locale;
        std::string arguments;
        std::string said;
    } cases[] = {
        {"no command", "pl_PL.UTF-8", "",
         "Nie podano polecenia; polecenia to: totals firms fill records check overview watch\n" +
             more},
        {"an unknown option and its value, as typed", "pl_PL.UTF-8", "totals --frim X",
         "Nieoczekiwane argumenty: --frim X\n" + more},
        {"a month out of range", "pl_PL.UTF-8", "totals --month 13",
         "--month: \"13\" to nie miesiąc: podaj liczbę od 0 do 12\n" + more},
        {"no month at all", "pl_PL.UTF-8", "records --month abc",
         "--month: \"abc\" to nie miesiąc: podaj liczbę od 1 do 12\n" + more},
        {"a kind in capitals", "pl_PL.UTF-8", "fill --kind PIR",
         "--kind: \"PIR\" to nie rodzaj zestawienia; podaj jeden z: kpir, pir, both\n" + more},
        {"neither --firm nor --all", "pl_PL.UTF-8", "fill",
         "Podaj --firm FIRMA albo --all\n" + more},
        {"--firm and --all", "pl_PL.UTF-8", "check --firm A --all",
         "Opcji --firm nie można podać razem z --all\n" + more},
        {"an option without its value", "pl_PL.UTF-8", "fill --firm",
         "Opcja --firm wymaga wartości\n" + more},
        {"English under C", "C.UTF-8", "totals --frim X",
         "The following arguments were not expected: --frim X\nRun with --help for more "
         "information.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole output of both streams is compared, so a leftover English sentence or an extra
        // line fails the case too.
        EXPECT_EQ(Cli("LC_ALL=" + std::string(c.locale), c.arguments), c.said);
    }
}

// The column where a help line's description starts, in characters.
std::size_t DescriptionColumn(const std::string& help, const std::string& option) {
    // The line break and indent before the option, and the space after it, keep a mention inside a
    // description or a longer option's name from matching.
    const std::size_t line = help.find("\n  " + option + " ");
    if (line == std::string::npos) return 0;
    std::size_t column = 0;
    bool value = true;  // still in the option's name and value's name
    for (std::size_t at = line + 1; at < help.size() && help[at] != '\n'; ++at) {
        // UTF-8 continuation bytes (10xxxxxx) add no column: "MIESIĄC 0–12" is 15 bytes but counts
        // as 12.
        if ((static_cast<unsigned char>(help[at]) & 0xC0) == 0x80) continue;
        // Two spaces end the names, while the single space between option and value does not. The
        // indent is two spaces as well, hence column > 2. In "  --pdf  X" the gap is seen at
        // column 7 and X gives 9.
        if (help.compare(at, 2, "  ") == 0 && column > 2) value = false;
        if (!value && help[at] != ' ') return column;
        ++column;
    }
    // The line ended with no description on it; the caller gets 0, as for an option not found.
    return 0;
}

TEST(PolishMessages, HelpNamesValuesInWordsInOneColumn) {
    const std::string help = Cli("LC_ALL=pl_PL.UTF-8", "fill --help");
    EXPECT_NE(help.find("  --month MIESIĄC 0–12 "), std::string::npos) << help;
    EXPECT_NE(help.find("  --firm FIRMA "), std::string::npos) << help;
    EXPECT_NE(help.find("(nie razem z: --all)"), std::string::npos) << help;
    // Two options missing from the help would both give 0 and pass as equal, so the next check
    // rules out 0.
    EXPECT_EQ(DescriptionColumn(help, "--month"), DescriptionColumn(help, "--pdf")) << help;
    EXPECT_NE(DescriptionColumn(help, "--pdf"), 0u) << help;
    for (const char* command : {"totals", "records", "fill", "check", "overview", "watch"}) {
        SCOPED_TRACE(command);
        const std::string words = Cli("LC_ALL=pl_PL.UTF-8", std::string(command) + " --help");
        // Pieces of the parser library's own help wording: type names, range and set notation, and
        // its word for excluded options. The search is case-sensitive and covers the whole help,
        // so these capitals may not occur inside another word either.
        for (const char* cli11 : {"INT", "TEXT", " in [", ":{", "Excludes", "Wyklucza"}) {
            EXPECT_EQ(words.find(cli11), std::string::npos) << cli11 << "\n" << words;
        }
    }
    // The same line is looked for in both languages, which shows that the text follows the locale
    // and is not fixed.
    EXPECT_NE(Cli("LC_ALL=pl_PL.UTF-8", "--help").find("TXRV_OFFICE_TIMEOUT: ile sekund"),
              std::string::npos);
    EXPECT_NE(Cli("LC_ALL=C.UTF-8", "--help").find("TXRV_OFFICE_TIMEOUT: how many seconds"),
              std::string::npos);
}

TEST(PolishMessages, WindowHelpIsPolish) {
    // The offscreen platform lets the Qt program start on a machine without a display.
    const std::string help =
        RunProgram("window/qt/txrv", "LC_ALL=pl_PL.UTF-8 QT_QPA_PLATFORM=offscreen", "--help");
    // The --help entry is matched with its exact run of spaces, so a change in the column's width
    // fails here as well.
    for (const char* polish : {"Sposób użycia:", "Opcje:", "-h, --help     Pokaż tę pomoc",
                               "TXRV_OFFICE_TIMEOUT: ile sekund", "(domyślnie: 30)"}) {
        EXPECT_NE(help.find(polish), std::string::npos) << polish << "\n" << help;
    }
}

}  // namespace
