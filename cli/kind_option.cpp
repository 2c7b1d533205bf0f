/*
 * Defines the words --kind takes and turns them into statement kinds. AddKindOption checks the
 * word while parsing; KindsOf and KindOf do not check it again, so they rely on that.
 */
#include "cli/kind_option.h"

#include <algorithm>

#include "i18n/tr.h"

namespace txrv::cli {

CLI::Option* AddKindOption(CLI::App& command, std::string& kind, KindNames names,
                           const std::string& description) {
    std::vector<std::string> allowed{KindName(StatementKind::TaxBook),
                                     KindName(StatementKind::Revenue)};
    if (names == KindNames::kOneOrBoth) allowed.emplace_back(kBothKinds);
    std::string choices;
    for (const std::string& name : allowed) choices += (choices.empty() ? "" : "|") + name;
    // The validator runs after this function has returned, so it holds its own copy of the words.
    // An empty result accepts the value; any other text is the error.
    const CLI::Validator known(
        [allowed](std::string& text) -> std::string {
            if (std::find(allowed.begin(), allowed.end(), text) != allowed.end()) return {};
            std::string list;
            for (const std::string& name : allowed) list += (list.empty() ? "" : ", ") + name;
            return i18n::TrUtf8("\"{1}\" is no statement kind: give one of {2}", text, list);
        },
        "");
    return command.add_option("--kind", kind, description)->check(known)->type_name(choices);
}

std::vector<StatementKind> KindsOf(const std::string& kind) {
    // Each test rules out one kind: "kpir" leaves the tax book, "pir" the revenue, and any other
    // word both, tax book first.
    std::vector<StatementKind> kinds;
    if (kind != KindName(StatementKind::Revenue)) kinds.push_back(StatementKind::TaxBook);
    if (kind != KindName(StatementKind::TaxBook)) kinds.push_back(StatementKind::Revenue);
    return kinds;
}

BatchKinds KindsOfBatch(const CLI::Option& kindOption, const std::string& kind) {
    // Meaningful only after parsing: a count of 0 means --kind was not given.
    const bool kept = kindOption.count() == 0;
    return {KindsOf(kept ? kBothKinds : kind), kept};
}

StatementKind KindOf(const std::string& kind) {
    // Any word but "pir" gives the tax book, kBothKinds too.
    return kind == KindName(StatementKind::Revenue) ? StatementKind::Revenue
                                                    : StatementKind::TaxBook;
}

const char* KindName(StatementKind kind) { return kind == StatementKind::TaxBook ? "kpir" : "pir"; }

const char* KindLabel(StatementKind kind) {
    return kind == StatementKind::TaxBook ? "KPiR" : "PiR";
}

}  // namespace txrv::cli
