#pragma once

#include <string>
#include <string_view>

namespace txrv {

// The UTF-8 text in the Mazovia code page, as old DOS bookkeeping programs wrote
// their text files: ASCII stays, the 18 Polish letters become their Mazovia codes.
// Throws std::invalid_argument for any other character.
std::string ToMazovia(std::string_view utf8);

}  // namespace txrv
