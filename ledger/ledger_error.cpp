/*
 * Builds the messages of ledger errors: the base class puts the ledger's name before the reason,
 * and the changed-file error supplies a fixed reason through it.
 */
#include "ledger/ledger_error.h"

#include "i18n/tr.h"
#include "platform/native_path.h"

namespace txrv {

LedgerError::LedgerError(const std::filesystem::path& ledger, const std::string& what)
    : std::runtime_error(i18n::Tr("Księga {1}: ", ProgramName(ledger)) + what) {}

LedgerChanged::LedgerChanged(const std::filesystem::path& ledger)
    : LedgerError(ledger, i18n::Tr("plik zmienił się w trakcie czytania; spróbuj ponownie, gdy "
                                   "program księgowy skończy zapisywanie. Nic nie zapisano")) {}

}  // namespace txrv
