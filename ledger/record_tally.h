#pragma once

#include <cstddef>

namespace txrv {

// What adding a ledger up saw besides the totals: what a statement says when it ends.
struct RecordTally {
    // Records of any code dated in months 1 to 12 of the statement year. None means the
    // ledger holds nothing of that year: a statement of it counts nothing.
    std::size_t recordsInMonths = 0;
    // Records of the statement's own form (a rate or a book-column code) that fall into no
    // column of it, within the months it counts, and their amounts added up as counted.
    std::size_t uncounted = 0;
    long double uncountedSum = 0;
};

}  // namespace txrv
