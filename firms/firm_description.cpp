/*
 * Gathers a firm's ledgers, statement year, entity details and statement names into one record,
 * each step using what earlier ones stored. Without a ledger or an entity file it returns early
 * and leaves the later fields at their defaults, so readers must test the optionals.
 */
#include "firms/firm_description.h"

#include "platform/native_path.h"

namespace txrv::firms {

FirmDescription DescribeFirm(const std::filesystem::path& folder) {
    FirmDescription description;
    // Resolved first, so that the shown name and the paths opened later share one spelling.
    description.folder = ResolveCase(folder);
    description.firm = ProgramName(description.folder);
    description.ledgers = ListLedgers(description.folder);
    if (!description.ledgers) return description;
    description.statementYear = DeriveStatementYear(description.firm);
    const std::optional<EntityDetails> entity = ReadEntityFile(description.folder);
    if (!entity) return description;
    description.entityFileRead = true;
    description.entity = *entity;
    description.names = ProposeStatementNames(description.statementYear, entity->name);
    description.statements = ListStatements(*description.names);
    return description;
}

std::optional<std::filesystem::path> PreselectedLedger(const FirmDescription& firm) {
    if (!firm.ledgers) return std::nullopt;
    const std::optional<LedgerFile> file = PreselectedFile(*firm.ledgers);
    if (!file) return std::nullopt;
    return firm.folder / file->native;
}

}  // namespace txrv::firms
