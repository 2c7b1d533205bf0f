#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "calendar/day_number.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace txrv {

// A statement year's 1 January, its twelve month ends and the sentinel 65535.
using MonthEnds = std::array<DayNumber, 14>;

// The month ends of the year; only its last two digits matter.
MonthEnds BuildMonthEnds(std::uint16_t year);

// The smallest j (0 to 13) with monthEnds[j] >= day: 0 on or before 1 January,
// 1 to 12 the months, 13 after 31 December. monthEnds ascends, as BuildMonthEnds
// gives it.
inline int MonthIndex(const MonthEnds& monthEnds, DayNumber day) {
    // Runs once per counted ledger record. With ascending entries the smallest such
    // j is the number of entries below the day; counting them needs no branch that
    // a ledger out of date order would mispredict. Entry 13 (65535) is never below.
#if defined(__SSE2__)
    // Unsigned 16-bit comparison through the signed one: flip the top bits.
    const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i wanted = _mm_xor_si128(_mm_set1_epi16(static_cast<short>(day)), flip);
    // Entries 0 to 7, and 6 to 13 of which 8 to 12 count (bytes 4 to 13 of the mask).
    const __m128i low =
        _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(monthEnds.data())), flip);
    const __m128i high = _mm_xor_si128(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(monthEnds.data() + 6)), flip);
    const unsigned lowBelow =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi16(low, wanted)));
    const unsigned highBelow =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi16(high, wanted))) & 0x3FF0u;
    // Two mask bits per entry, entries 0 to 12 in order; the entries below the day
    // are a leading run, so counting its bits is counting the trailing ones.
    return std::countr_one(lowBelow | highBelow << 12) / 2;
#else
    int below = 0;
    for (int j = 0; j < 13; ++j) below += monthEnds[j] < day;
    return below;
#endif
}

}  // namespace txrv
