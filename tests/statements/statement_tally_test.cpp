#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "statements/statements.h"

namespace txrv::statements {
namespace {

// The words a run ends with: nothing, the records of no column with their sum (Polish
// plurals, decimal comma), or the year no record falls in. Texts are Windows-1250.
TEST(TallyNotesTest, SaysWhatTheLedgerGaveBesidesTheFigures) {
    const std::string prefix = "Poza kolumnami zestawienia: ";
    const struct {
        std::size_t inMonths, uncounted;
        long double sum;
        std::string notes;
    } cases[] = {
        {5, 0, 0, ""},
        {5, 1, 15.25L, prefix + "1 zapis ksi\xEAgi, suma 15,25"},
        {5, 2, -0.004L, prefix + "2 zapisy ksi\xEAgi, suma 0,00"},
        {5, 5, 1e6L, prefix + "5 zapis\xF3w ksi\xEAgi, suma 1 000 000,00"},
        {50, 12, 1, prefix + "12 zapis\xF3w ksi\xEAgi, suma 1,00"},
        {50, 22, 1, prefix + "22 zapisy ksi\xEAgi, suma 1,00"},
        {500, 114, 1, prefix + "114 zapis\xF3w ksi\xEAgi, suma 1,00"},
        {5, 3, std::numeric_limits<long double>::quiet_NaN(), prefix + "3 zapisy ksi\xEAgi"},
        // A finite sum no double holds: no "inf" shown.
        {5, 4, -1e309L, prefix + "4 zapisy ksi\xEAgi"},
        {0, 0, 0,
         "\xAF"
         "aden zapis ksi\xEAgi nie przypada na miesi\xB9"
         "ce roku 2098"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notes);
        StatementTally tally;
        tally.recordsInMonths = c.inMonths;
        tally.uncounted = c.uncounted;
        tally.uncountedSum = c.sum;
        EXPECT_EQ(TallyNotes(tally, 2098), c.notes);
    }
}

}  // namespace
}  // namespace txrv::statements
