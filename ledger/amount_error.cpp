/*
 * Words the errors for ledger figures that are no finite number and hands them, translated and in
 * Windows-1250, to LedgerError. The two constructors that take a record keep its index; the one
 * for a total out of range leaves index_ empty.
 */
#include "ledger/amount_error.h"

#include <cmath>

#include "i18n/tr.h"

namespace txrv {
namespace {

// "kwotę, która nie jest liczbą (NaN)" or "kwotę nieskończoną (+INF)" in Windows-1250.
std::string AmountWords(long double amount) {
    // NaN has to be tested first: it compares false with 0 and would otherwise get the -INF text.
    // The amount must already be known not to be finite, since 5 would read as +INF.
    return std::isnan(amount) ? i18n::Tr("kwotę, która nie jest liczbą (NaN)")
           : amount > 0       ? i18n::Tr("kwotę nieskończoną (+INF)")
                              : i18n::Tr("kwotę nieskończoną (-INF)");
}

}  // namespace

// The amount's phrase is translated by itself and put in as {2}, so its translation has to fit
// inside this sentence.
LedgerAmountError::LedgerAmountError(const std::filesystem::path& ledger, std::size_t index,
                                     long double amount)
    : LedgerError(ledger, i18n::Tr("zapis nr {1} (licząc od 0) ma {2}; popraw go w programie "
                                   "księgowym. Nic nie zapisano",
                                   std::to_string(index), AmountWords(amount))),
      index_(index) {}

// The place goes into {3} unconverted, so it must already be in Windows-1250.
LedgerAmountError::LedgerAmountError(const std::filesystem::path& ledger, std::size_t index,
                                     long double amount, const std::string& place)
    : LedgerError(ledger, i18n::Tr("zapis nr {1} (licząc od 0) ma {2}, a zestawienie liczy go w "
                                   "polu ({3}); popraw go w programie księgowym. Nic nie zapisano",
                                   std::to_string(index), AmountWords(amount), place)),
      index_(index) {}

LedgerAmountError::LedgerAmountError(const std::filesystem::path& ledger, const std::string& place)
    : LedgerError(ledger, i18n::Tr("liczba w polu zestawienia ({1}) wychodzi poza zakres liczb; "
                                   "sprawdź kwoty w programie księgowym. Nic nie zapisano",
                                   place)) {}

}  // namespace txrv
