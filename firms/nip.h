#pragma once

#include <string>
#include <string_view>

namespace txrv::firms {

// The number a NIP text stands for: its characters without the blanks, dashes, dots and
// "=" written around and between the digits, and without a "PL" in front. Two texts
// that give the same key are one tax number; an empty key is no tax number.
std::string NipKey(std::string_view nip);

// Whether the text is a well-formed Polish tax number: its key (NipKey) is ten digits,
// the last one the check digit of the first nine.
bool IsValidNip(std::string_view nip);

}  // namespace txrv::firms
