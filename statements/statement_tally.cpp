#include <string>

#include "i18n/figures.h"
#include "i18n/tr.h"
#include "statements/statement_figures.h"
#include "statements/statements.h"

namespace txrv::statements {
namespace {

// "zapis", "zapisy" or "zapisów" after a count, as Polish takes it.
std::string RecordsWord(std::size_t count) {
    const std::size_t lastTwo = count % 100, last = count % 10;
    if (count == 1) return i18n::Tr("zapis");
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return i18n::Tr("zapisy");
    return i18n::Tr("zapisów");
}

}  // namespace

std::string LedgerYearNote(const StatementTally& tally) {
    const bool mostOutside = tally.recordsOtherYears > tally.records - tally.recordsOtherYears;
    if (tally.recordsAfterYear == 0 && !mostOutside) return {};
    // The year whose months were counted: only a folder's last two digits name it, so 2098
    // counts the months of 1998.
    std::string note =
        i18n::Tr("Records dated outside {1}: {2} of {3}, {4} of them after it", tally.year,
                 tally.recordsOtherYears, tally.records, tally.recordsAfterYear);
    if (tally.commonYear != tally.year) {
        note += i18n::Tr("; the ledger seems to be of {1}", tally.commonYear);
    }
    return note;
}

std::string TallyNotes(const StatementTally& tally, std::uint16_t statementYear) {
    std::string notes;
    if (tally.recordsInMonths == 0) {
        notes = i18n::Tr("Żaden zapis księgi nie przypada na miesiące roku {1}", statementYear);
    } else if (tally.uncounted != 0) {
        notes = i18n::Tr("Poza kolumnami zestawienia: {1} {2} księgi", tally.uncounted,
                         RecordsWord(tally.uncounted));
        if (IsFiniteFigure(tally.uncountedSum)) {
            // The note is Polish in every locale, and so is its figure.
            notes += i18n::Tr(", suma {1}",
                              i18n::MoneyText(tally.uncountedSum, i18n::FigureStyle::kPolish));
        }
    }
    const std::string years = LedgerYearNote(tally);
    if (!years.empty()) notes += (notes.empty() ? "" : "; ") + years;
    return notes;
}

}  // namespace txrv::statements
