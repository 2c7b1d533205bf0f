/*
 * Gathers a firm's details in stages, each building on the one before. Missing ledgers or a
 * missing entity file end the work early, and the fields of the later stages stay as constructed.
 */
#include "app/firm_description.h"

namespace txrv::app {

FirmDescription DescribeFirm(std::string_view firm) {
    FirmDescription description;
    description.firm = firm;
    description.ledgers = ListLedgers(firm);
    if (!description.ledgers) return description;
    description.statementYear = DeriveStatementYear(firm);
    const std::optional<EntityDetails> entity = ReadEntityFile(firm);
    if (!entity) return description;
    description.entityFileRead = true;
    description.entity = *entity;
    description.names = ProposeStatementNames(description.statementYear, entity->name);
    description.statements = ListStatements(*description.names);
    return description;
}

}  // namespace txrv::app
