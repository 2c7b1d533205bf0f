#pragma once

#include <string>

namespace txrv::office::excel {

// A number format code written with Polish separators ("# ##0,00": a space or the unbreakable
// space between thousands, a decimal comma) in the form a range's NumberFormat takes, which is
// the English one ("#,##0.00") whatever the user's language; Excel shows it with the user's
// own separators. Quoted texts, escaped characters and [sections] are left as they are.
std::string ExcelNumberFormat(const std::string& polishCode);

}  // namespace txrv::office::excel
