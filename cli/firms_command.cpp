/*
 * Adds the "firms" subcommand, which describes each firm of the working directory and prints the
 * result as JSON, as one line a firm or in full. The callback first gathers a ListedFirm for each
 * firm and only then prints, through FirmJson, PrintFirmLine or PrintFirm. A firm whose
 * description throws stays in the list with its error, so each of the three must cope with a
 * description that holds little more than a name and a folder.
 */
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/firm_argument.h"
#include "cli/output_text.h"
#include "firms/combo_items.h"
#include "firms/firm_description.h"
#include "firms/firm_list.h"
#include "firms/nip.h"
#include "i18n/figures.h"
#include "i18n/tr.h"
#include "text/letter_case.h"
#include "text/windows1250.h"

namespace txrv::cli {
namespace {

// A firm as listed: what picking it works out, or why that failed.
struct ListedFirm {
    // When error is set, only the firm and folder in here are filled in; the rest keeps its
    // defaults.
    firms::FirmDescription description;
    std::optional<std::string> error;  // Windows-1250
};

// An unquoted null tells a missing value from an empty text, which is written as a quoted string.
std::string JsonOptional(const std::optional<std::string>& text) {
    return text ? JsonString(*text) : "null";
}

// The firm's statements as the statement box lists them, but never a template: a template
// is no firm's statement.
std::vector<std::string> StatementsOf(const firms::FirmDescription& d) {
    std::vector<std::string> statements;
    // No statement box and a box that holds only templates both give an empty list.
    if (!d.statements) return statements;
    for (const std::string& item : d.statements->items) {
        if (!SameIgnoringCase(item, firms::kTaxBookTemplate) &&
            !SameIgnoringCase(item, firms::kRevenueTemplate)) {
            statements.push_back(item);
        }
    }
    return statements;
}

// Writes the same keys for each firm, a failed one too, so a reader need not test for them; only
// "error" is added when there is one. For a failed firm the lists are empty, and the selected
// ledger, "nip_valid" and the proposed names are null.
std::string FirmJson(const ListedFirm& listed) {
    const firms::FirmDescription& d = listed.description;
    std::string out = "{\"firm\":" + JsonString(d.firm) +
                      ",\"folder\":" + JsonUtf8String(FolderText(d.folder)) + ",\"ledgers\":[";
    std::optional<std::string> selected;
    if (d.ledgers) {
        for (size_t i = 0; i < d.ledgers->files.size(); ++i) {
            const auto& file = d.ledgers->files[i];
            // The comma goes before each entry but the first, so two files give {...},{...} with
            // none left over at the end. The std::string is needed because two plain literals
            // cannot be joined with +.
            out += (i ? "," : "") + std::string("{\"name\":") + JsonString(file.name) +
                   ",\"size\":" + std::to_string(file.size) + "}";
        }
        // There may be ledger files and still no preselected one; the value then stays null.
        if (const auto file = firms::PreselectedFile(*d.ledgers)) selected = file->name;
    }
    out += "],\"selected_ledger\":" + JsonOptional(selected);
    out += ",\"year\":" + std::to_string(d.statementYear);
    out += ",\"entity_name\":" + JsonString(d.entity.name);
    out += ",\"entity_nip\":" + JsonString(d.entity.nip);
    // Without an entity file the NIP is the window's default, not the firm's.
    out += std::string(",\"nip_valid\":") +
           (d.entityFileRead ? (firms::IsValidNip(d.entity.nip) ? "true" : "false") : "null");
    // Both names come from the same optional, so "kpir_name" and "pir_name" are either both texts
    // or both null.
    out +=
        ",\"kpir_name\":" + JsonOptional(d.names ? std::optional(d.names->taxBook) : std::nullopt);
    out +=
        ",\"pir_name\":" + JsonOptional(d.names ? std::optional(d.names->revenue) : std::nullopt);
    out += ",\"statements\":[";
    const std::vector<std::string> statements = StatementsOf(d);
    for (size_t i = 0; i < statements.size(); ++i) {
        out += (i ? "," : "") + JsonString(statements[i]);
    }
    out += "]";
    if (listed.error) out += ",\"error\":" + JsonString(*listed.error);
    return out + "}";
}

// One line: the folder, the firm's name and NIP, the year and the ledger a fill takes (with
// how many other ledger files lie beside it).
void PrintFirmLine(const ListedFirm& listed) {
    const firms::FirmDescription& d = listed.description;
    // The folder stands first even when the firm failed, in the form of FolderText rather than the
    // firm's display name.
    std::string line = TerminalUtf8(FolderText(d.folder));
    if (listed.error) {
        std::cout << line << i18n::TrUtf8(" | error: {1}", TerminalText(*listed.error)) << '\n';
        return;
    }
    // Without the entity file the description still carries a default NIP, so dashes are printed
    // in place of a number that is not the firm's.
    if (d.entityFileRead) {
        line += " | " + TerminalText(d.entity.name) + " | NIP " + TerminalText(d.entity.nip) +
                (firms::IsValidNip(d.entity.nip) ? "" : i18n::TrUtf8(" (check digit fails)"));
    } else {
        line += i18n::TrUtf8(" | - (no Podmiot1.TXT) | NIP -");
    }
    if (d.ledgers) {
        line += " | " + std::to_string(d.statementYear) + " | ";
        const std::size_t files = d.ledgers->files.size();
        const std::optional<firms::LedgerFile> preselected = firms::PreselectedFile(*d.ledgers);
        if (!preselected) {
            line += i18n::TrUtf8("ledger files all empty ({1})", files);
        } else {
            line += TerminalText(preselected->name);
            // Counts the files beside the one named: three files give "(+2)", a single file gives
            // nothing.
            if (files > 1) line += " (+" + std::to_string(files - 1) + ")";
        }
    }
    std::cout << line << '\n';
}

// Every detail, a line each.
void PrintFirm(const ListedFirm& listed) {
    const firms::FirmDescription& d = listed.description;
    const auto utf8 = TerminalText;
    std::cout << utf8(d.firm) << '\n';
    // A failed firm ends here, since the fields below would show only defaults.
    if (listed.error) {
        // Translators: the labels of a firm's lines end in the same column.
        std::cout << i18n::TrUtf8("  error:      ") << utf8(*listed.error) << '\n';
        return;
    }
    if (d.ledgers) {
        for (size_t i = 0; i < d.ledgers->files.size(); ++i) {
            const auto& file = d.ledgers->files[i];
            // The star is set by position in the list, so files with similar names cannot both get
            // it.
            const bool selected = d.ledgers->selected == i;
            std::cout << (selected ? "  * " : "    ") << utf8(file.name) << "  "
                      << i18n::SizeText(file.size) << '\n';
        }
    }
    // The NIP warning needs an entity file that was read. Without one the default NIP is printed
    // without a warning, and the note after the name says why.
    std::cout << i18n::TrUtf8("  year:       ") << d.statementYear << '\n'
              << i18n::TrUtf8("  name:       ") << utf8(d.entity.name)
              << (d.entityFileRead ? "" : i18n::TrUtf8("  (no entity file)")) << '\n'
              << i18n::TrUtf8("  NIP:        ") << utf8(d.entity.nip)
              << (d.entityFileRead && !firms::IsValidNip(d.entity.nip)
                      ? i18n::TrUtf8(
                            "  (warning: not a valid NIP: it needs ten digits, the last one a "
                            "check digit)")
                      : "")
              << '\n';
    if (d.names) {
        std::cout << i18n::TrUtf8("  tax book:   ") << utf8(d.names->taxBook) << '\n'
                  << i18n::TrUtf8("  revenue:    ") << utf8(d.names->revenue) << '\n';
    }
    if (d.statements) {
        // When no template was found, the box's own text is printed first; the statements, if
        // there are any, still follow.
        if (!d.statements->templateFound) {
            std::cout << i18n::TrUtf8("  statements: ") << utf8(d.statements->text) << '\n';
        }
        for (const auto& item : StatementsOf(d)) {
            std::cout << i18n::TrUtf8("  statement:  ") << utf8(item) << '\n';
        }
    }
}

}  // namespace

// Only registers the command and its flags; the listing itself runs in the callback, once CLI11
// has parsed the command line.
void AddFirmsCommand(CLI::App& app) {
    auto* command = app.add_subcommand(
        "firms", i18n::TrUtf8("List the firms of the current directory as the window lists them, "
                              "one a line"));
    // CLI11 keeps references to the flag values and fills them after this function has returned,
    // so they cannot be locals. The callback's copies of the pointers keep them alive.
    auto json = std::make_shared<bool>(false);
    auto long_ = std::make_shared<bool>(false);
    CLI::Option* jsonFlag =
        command->add_flag("--json", *json, i18n::TrUtf8("Print JSON, with every detail"));
    // CLI11 refuses --long together with --json while parsing, so the callback never has to choose
    // between them.
    command
        ->add_flag("--long", *long_,
                   i18n::TrUtf8("Print every detail: the ledger files, the proposed statement "
                                "names and the statements"))
        ->excludes(jsonFlag);
    command->callback([json, long_] {
        std::vector<ListedFirm> firms;
        // Outside a working directory there is nothing to list: said, and the status shows it.
        for (const firms::FirmItem& item : WorkingDirectoryFirms()) {
            ListedFirm listed;
            try {
                listed.description = firms::DescribeFirm(item.folder);
            } catch (const std::exception& e) {
                // One firm that cannot be read does not hide the others.
                listed.description = {};
                // The name and folder come from the firm list, which is known even when the
                // description failed.
                listed.description.firm = firms::ComboText(item.item);
                listed.description.folder = item.folder;
                listed.error = e.what();
            }
            firms.push_back(std::move(listed));
        }
        // All firms are described by now, so an exception during the gathering leaves no
        // half-written JSON on the output.
        if (*json) {
            std::string out = "{\"firms\":[";
            for (size_t i = 0; i < firms.size(); ++i) out += (i ? "," : "") + FirmJson(firms[i]);
            std::cout << out << "]}\n";
        } else {
            for (const auto& firm : firms) *long_ ? PrintFirm(firm) : PrintFirmLine(firm);
        }
    });
}

}  // namespace txrv::cli
