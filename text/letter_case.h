#pragma once

#include <string_view>

namespace txrv {

// The lower-case form of one Windows-1250 byte: A-Z and the upper-case letters
// of the code page's upper half (Polish letters included); other bytes unchanged.
unsigned char LowerWindows1250(unsigned char c);

// Compares two Windows-1250 texts byte by byte with letter case ignored: <0, 0 or >0.
int CompareIgnoringCase(std::string_view a, std::string_view b);

// True when the two Windows-1250 texts are equal with letter case ignored.
bool SameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace txrv
