#include "cli/help_formatter.h"

#include <set>

#include "cli/output_text.h"
#include "i18n/tr.h"

namespace txrv::cli {
namespace {

// The word that names the value of an option of ours whose value CLI11 names by its type
// alone (TEXT, INT); none for another.
const char* ValueWord(const std::string& option) {
    static const struct {
        const char* option;
        const char* word;
    } words[] = {
        {"--firm", i18n::TrMark("FIRM")},      {"--ledger", i18n::TrMark("FILE")},
        {"--statement", i18n::TrMark("FILE")}, {"--workbook", i18n::TrMark("FILE")},
        {"--year", i18n::TrMark("YEAR")},      {"--column", i18n::TrMark("COLUMN")},
    };
    for (const auto& entry : words) {
        if (option == entry.option) return entry.word;
    }
    return nullptr;
}

// A line of the help: `left` in a column of `width` characters, then `right`, whose further
// lines are indented to that column. A left side that fills the column puts `right` on the
// next line.
std::string HelpLine(const std::string& left, const std::string& right, std::size_t width) {
    std::string line = "  " + left;
    const std::size_t used = 2 + DisplayWidth(left);
    if (right.empty()) return line + '\n';
    line += used < width ? std::string(width - used, ' ') : '\n' + std::string(width, ' ');
    for (const char c : right) {
        line += c;
        if (c == '\n') line += std::string(width, ' ');
    }
    return line + '\n';
}

}  // namespace

HelpFormatter::HelpFormatter() {
    // TEXT and INT name the value of an option that names none itself.
    for (const char* word :
         {i18n::TrMark("Usage"), i18n::TrMark("OPTIONS"), i18n::TrMark("SUBCOMMAND"),
          i18n::TrMark("SUBCOMMANDS"), i18n::TrMark("REQUIRED"), i18n::TrMark("Needs"),
          i18n::TrMark("not with"), i18n::TrMark("TEXT"), i18n::TrMark("INT")}) {
        label(word, i18n::TrUtf8(word));
    }
}

std::string HelpFormatter::make_option(const CLI::Option* option, bool positional) const {
    return HelpLine(make_option_name(option, positional) + make_option_opts(option),
                    make_option_desc(option), get_column_width());
}

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
    if (option->get_type_size() == 0) return {};
    const std::string type = option->get_type_name();
    const char* word = type == "TEXT" || type == "INT" ? ValueWord(option->get_name()) : nullptr;
    std::string opts = " " + (word ? i18n::TrUtf8(word) : get_label(type));
    if (option->get_required()) opts += " " + get_label("REQUIRED");
    return opts;
}

std::string HelpFormatter::make_option_desc(const CLI::Option* option) const {
    std::string description = option->get_description();
    const auto list = [&](const char* label, const std::set<CLI::Option*>& options) {
        if (options.empty()) return;
        description += " (" + get_label(label) + ":";
        for (const CLI::Option* other : options) description += " " + other->get_name();
        description += ")";
    };
    list("Needs", option->get_needs());
    list("not with", option->get_excludes());
    return description;
}

}  // namespace txrv::cli
