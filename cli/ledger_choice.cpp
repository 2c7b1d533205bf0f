/*
 * Turns --ledger, --year and --firm into one ledger path and one statement year. The options are
 * bound to a LedgerChoice while the command line is parsed; ResolveLedgerChoice then fills in what
 * the user left out, which needs a firm. An empty text and the year 0 both mean not given, and the
 * refusals made here are exceptions with UTF-8 messages.
 */
#include "cli/ledger_choice.h"

#include <charconv>
#include <filesystem>
#include <stdexcept>

#include "cli/firm_argument.h"
#include "firms/ledger_list.h"
#include "i18n/tr.h"
#include "platform/link_reach.h"
#include "platform/native_path.h"
#include "text/windows1250.h"

namespace txrv::cli {
namespace {

// Accepts a year of one to four digits (1 to 9999), with a message that says so.
CLI::Validator YearText() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            int year = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), year);
            // The whole text must be the number: "2024x" stops before its end and is refused. 0 is
            // refused too, since it stands for a year not given.
            if (error != std::errc() || end != text.data() + text.size() || year < 1 ||
                year > 9999) {
                return i18n::TrUtf8("\"{1}\" is not a year; give one such as 2024", text);
            }
            return {};
        },
        "");
}

}  // namespace

LedgerChoice ResolveLedgerChoice(LedgerChoice choice) {
    if (choice.firm.empty()) {
        if (choice.ledger.empty() || choice.year == 0) {
            throw std::runtime_error(
                i18n::TrUtf8("--ledger and --year are needed unless --firm is given"));
        }
    } else {
        // Names on the command line are the names on disk.
        const std::filesystem::path folder = FirmFolderArgument(choice.firm).folder;
        std::optional<firms::LedgerList> ledgers;
        try {
            ledgers = firms::ListLedgers(folder);
        } catch (const LinkOutOfFolder& e) {
            // The link error's text is in Windows-1250, while main prints what leaves here as
            // UTF-8.
            throw std::runtime_error(Windows1250ToUtf8(e.what()));
        }
        if (!ledgers) {
            throw std::runtime_error(i18n::TrUtf8("the firm {1} has no ledger file", choice.firm));
        }
        std::filesystem::path ledger = PathFromUtf8(choice.ledger);
        // Only a missing --ledger asks for the preselected file, so a firm whose files are all
        // empty is still accepted when one is named.
        if (ledger.empty()) {
            const std::optional<firms::LedgerFile> preselected = firms::PreselectedFile(*ledgers);
            if (!preselected) {
                throw std::runtime_error(i18n::TrUtf8(
                    "the ledger files of the firm {1} are all empty; name one with --ledger",
                    choice.firm));
            }
            ledger = preselected->native;
        }
        choice.ledger = PathUtf8(ResolveCase(folder / ledger));
        // A year the user gave wins over the one derived from the folder's name.
        if (choice.year == 0) choice.year = firms::DeriveStatementYear(ProgramName(folder));
    }
    return choice;
}

void AddLedgerChoiceOptions(CLI::App& command, LedgerChoice& choice) {
    command.add_option(
        "--ledger", choice.ledger,
        i18n::TrUtf8("The ledger file (.DFX); with --firm, one of the firm's files"));
    command.add_option("--year", choice.year, i18n::TrUtf8("The statement year, e.g. 2024"))
        ->check(YearText());
    command.add_option("--firm", choice.firm,
                       i18n::TrUtf8("A firm folder's name, as txrv-cli firms lists it: its "
                                    "preselected ledger and statement year"));
}

}  // namespace txrv::cli
