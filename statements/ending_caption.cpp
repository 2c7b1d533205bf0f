/*
 * Turns the way a statement run ended into the caption for it. EndingCaption picks the sentence by
 * the ending; a save alone is put together from parts, some of which drop out when they have
 * nothing to tell. Two endings give an empty text.
 */
#include <string>

#include "firms/statement_names.h"
#include "i18n/tr.h"
#include "statements/statement_run.h"
#include "statements/statements.h"

namespace txrv::statements {
namespace {

// The months a tax book counted, as the caption tells them: "miesiące 01-06".
std::string MonthsCounted(int monthLimit) {
    if (monthLimit < 1) return i18n::Tr("bez miesięcy");
    std::string last = std::to_string(monthLimit);
    // Pads to two digits: 6 becomes "06", while 12 stays as it is.
    if (last.size() < 2) last.insert(0, "0");
    if (monthLimit == 1) return i18n::Tr("miesiąc 01");
    return i18n::Tr("miesiące 01-{1}", last);
}

// What a save says: the file, the months a tax book counted, the tally's notes, the defaults.
std::string SavedCaption(const StatementRequest& request, const StatementOutcome& outcome) {
    std::string caption = i18n::Tr("Zapisano {1}", outcome.statementName);
    if (!firms::IsRevenueStatement(outcome.statementName)) {
        // The index counts from 0, the limit from 1: index 5 is month 6, and index -1 gives 0,
        // told as no months.
        caption += " (" + MonthsCounted(request.monthIndex + 1) + ")";
    }
    const std::string notes = TallyNotes(outcome.tally, request.statementYear);
    if (!notes.empty()) caption += "; " + notes;
    if (request.defaultEntity) {
        caption += i18n::Tr("; nazwa i NIP domyślne: firma nie ma pliku Podmiot1.TXT");
    }
    return caption;
}

}  // namespace

std::string EndingCaption(const StatementRequest& request, const StatementOutcome& outcome) {
    switch (outcome.ending) {
        case StatementOutcome::Ending::Saved:
            return SavedCaption(request, outcome);
        case StatementOutcome::Ending::Renamed:
            return i18n::Tr(
                "To nazwa pliku wzorcowego; proponowana nazwa zestawienia: {1}; "
                "naciśnij Go",
                outcome.statementName);
        case StatementOutcome::Ending::TitleElsewhere:
            return i18n::Tr("Tytuł \"za rok\" arkusza {1} nie stoi w komórce B4; nic nie zapisano",
                            outcome.statementName);
        // These two fall to the empty text at the end; listing them instead of a default lets the
        // compiler warn of a new ending.
        case StatementOutcome::Ending::Reported:
        case StatementOutcome::Ending::AnotherFirms:
            break;
    }
    return {};
}

}  // namespace txrv::statements
