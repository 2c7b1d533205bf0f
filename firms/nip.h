#pragma once

#include <string_view>

namespace txrv::firms {

// Whether the text is a well-formed Polish tax number: ten digits, with any dashes
// and blanks between them, the last one the check digit of the first nine.
bool IsValidNip(std::string_view nip);

}  // namespace txrv::firms
