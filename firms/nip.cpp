#include "firms/nip.h"

namespace txrv::firms {

bool IsValidNip(std::string_view nip) {
    static constexpr int kWeights[9] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    int digits[10];
    int count = 0;
    for (const char c : nip) {
        if (c == '-' || c == ' ') continue;
        if (c < '0' || c > '9' || count == 10) return false;
        digits[count++] = c - '0';
    }
    if (count != 10) return false;
    int sum = 0;
    for (int i = 0; i < 9; ++i) sum += kWeights[i] * digits[i];
    // A remainder of 10 has no check digit: no number with it was ever issued.
    const int check = sum % 11;
    return check != 10 && check == digits[9];
}

}  // namespace txrv::firms
