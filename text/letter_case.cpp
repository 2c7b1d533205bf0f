/*
 * Folds Windows-1250 bytes to lower case one at a time, independent of the locale, and builds
 * ordering and equality on that fold.
 */
#include "text/letter_case.h"

#include <algorithm>

namespace txrv {

unsigned char LowerWindows1250(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    // These pairs lie at differing distances, so no single offset serves: 0x8A to 0x9A is 16, 0xA5
    // to 0xB9 is 20, 0xBC to 0xBE is 2.
    switch (c) {
        case 0x8A:
            return 0x9A;  // Š
        case 0x8C:
            return 0x9C;  // Ś
        case 0x8D:
            return 0x9D;  // Ť
        case 0x8E:
            return 0x9E;  // Ž
        case 0x8F:
            return 0x9F;  // Ź
        case 0xA3:
            return 0xB3;  // Ł
        case 0xA5:
            return 0xB9;  // Ą
        case 0xAA:
            return 0xBA;  // Ş
        case 0xAF:
            return 0xBF;  // Ż
        case 0xBC:
            return 0xBE;  // Ľ
        default:
            break;
    }
    // 0xD7 is the multiplication sign, not a letter; adding 32 would turn it into the division
    // sign, 0xF7.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    return c;
}

int CompareIgnoringCase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int x = LowerWindows1250(static_cast<unsigned char>(a[i]));
        const int y = LowerWindows1250(static_cast<unsigned char>(b[i]));
        // The order is that of byte values, not of the Polish alphabet: Ą folds to 0xB9 and so
        // comes after z, 0x7A.
        if (x != y) return x - y;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareIgnoringCase(a, b) == 0;
}

}  // namespace txrv
