#pragma once

#include <optional>
#include <string>

#include "office/spreadsheet.h"

namespace txrv::statements {

// The firm whose name and NIP a fill wrote into a statement's header. Texts are Windows-1250.
struct StatementOwner {
    std::string name;
    std::string nip;  // as written after "NIP: ", blanks around it taken off
};

// The header of the active sheet (the tax book's B2 and B3, the revenue register's P1 and
// P3); none when no fill wrote one there: no "NIP:" line, an empty name and NIP, or the
// template's own header (its placeholder name and no NIP).
std::optional<StatementOwner> ReadStatementOwner(office::Application& app, bool revenue);

// True when the statement belongs to another firm than the one named: another NIP, however
// each is written (firms::NipKey); when neither side has a NIP, another name. A header
// without a NIP says nothing against a firm that has one.
bool BelongsToAnotherFirm(const StatementOwner& owner, const std::string& entityName,
                          const std::string& entityNip);

// The caption when it does: the statement, the firm it belongs to, and how to go on (another
// name, or the old statement out of the way when it is the same firm).
std::string AnotherFirmsStatement(const std::string& statementName, const StatementOwner& owner);

}  // namespace txrv::statements
