#include "ledger/amount_error.h"

#include <cmath>

#include "platform/native_path.h"

namespace txrv {
namespace {

// "Księga NAME: " in Windows-1250.
std::string LedgerPrefix(const std::filesystem::path& ledger) {
    return "Ksi\xEAga " + ProgramName(ledger) + ": ";
}

std::string RecordMessage(const std::filesystem::path& ledger, std::size_t index,
                          long double amount) {
    const std::string what = std::isnan(amount) ? "kwot\xEA, kt\xF3ra nie jest liczb\xB9 (NaN)"
                             : amount > 0       ? "kwot\xEA niesko\xF1"
                                                  "czon\xB9 (+INF)"
                                                : "kwot\xEA niesko\xF1"
                                                  "czon\xB9 (-INF)";
    return LedgerPrefix(ledger) + "zapis nr " + std::to_string(index) +
           " (licz\xB9"
           "c od 0) ma " +
           what + "; popraw go w programie ksi\xEAgowym. Nic nie zapisano";
}

}  // namespace

LedgerAmountError::LedgerAmountError(const std::filesystem::path& ledger, std::size_t index,
                                     long double amount)
    : std::runtime_error(RecordMessage(ledger, index, amount)), index_(index) {}

LedgerAmountError::LedgerAmountError(const std::filesystem::path& ledger)
    : std::runtime_error(LedgerPrefix(ledger) +
                         "sumy kwot wychodz\xB9 poza zakres liczb; sprawd\x9F kwoty w programie "
                         "ksi\xEAgowym. Nic nie zapisano") {}

}  // namespace txrv
