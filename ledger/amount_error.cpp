#include "ledger/amount_error.h"

#include <cmath>

#include "i18n/tr.h"
#include "platform/native_path.h"

namespace txrv {
namespace {

// "Księga NAME: " in Windows-1250.
std::string LedgerPrefix(const std::filesystem::path& ledger) {
    return i18n::Tr("Księga {1}: ", ProgramName(ledger));
}

std::string RecordMessage(const std::filesystem::path& ledger, std::size_t index,
                          long double amount) {
    const std::string what = std::isnan(amount) ? i18n::Tr("kwotę, która nie jest liczbą (NaN)")
                             : amount > 0       ? i18n::Tr("kwotę nieskończoną (+INF)")
                                                : i18n::Tr("kwotę nieskończoną (-INF)");
    return LedgerPrefix(ledger) +
           i18n::Tr(
               "zapis nr {1} (licząc od 0) ma {2}; popraw go w programie księgowym. Nic "
               "nie zapisano",
               std::to_string(index), what);
}

}  // namespace

LedgerAmountError::LedgerAmountError(const std::filesystem::path& ledger, std::size_t index,
                                     long double amount)
    : std::runtime_error(RecordMessage(ledger, index, amount)), index_(index) {}

LedgerAmountError::LedgerAmountError(const std::filesystem::path& ledger)
    : std::runtime_error(LedgerPrefix(ledger) +
                         i18n::Tr("sumy kwot wychodzą poza zakres liczb; sprawdź kwoty w "
                                  "programie księgowym. Nic nie zapisano")) {}

}  // namespace txrv
