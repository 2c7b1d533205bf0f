#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "firms/entity_file.h"
#include "firms/ledger_list.h"
#include "firms/statement_names.h"

namespace txrv::firms {

// All that picking a firm in the window works out, in one record.
struct FirmDescription {
    std::string firm;                            // the folder name, Windows-1250: shown
    std::filesystem::path folder;                // the folder as the disk spells it: opened
    std::optional<LedgerList> ledgers;           // nullopt: no ledger file, nothing else worked out
    std::uint16_t statementYear = 0;             // set when there are ledgers
    bool entityFileRead = false;                 // false: defaults below, no names proposed
    EntityDetails entity;                        // the defaults unless the entity file was read
    std::optional<StatementNames> names;         // when the entity file was read
    std::optional<StatementChoices> statements;  // when the entity file was read
};

// Works out what picking the firm shows, in the order the window does it;
// throws IoError when the entity file fails while being read. The folder is a path
// on disk, found in another letter case as ResolveCase finds it.
FirmDescription DescribeFirm(const std::filesystem::path& folder);

// The firm's preselected ledger as a path on disk: its file in the folder as the disk spells
// both. nullopt without a ledger file or when every one is empty.
std::optional<std::filesystem::path> PreselectedLedger(const FirmDescription& firm);

}  // namespace txrv::firms
