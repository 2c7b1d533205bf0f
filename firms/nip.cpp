#include "firms/nip.h"

#include <algorithm>

namespace txrv::firms {

std::string NipKey(std::string_view nip) {
    std::string key(nip);
    // What people write around the digits: "526-000-12-46", "526 000 12 46", "526.000.12.46",
    // "PL5260001246", and an "=" that a shifted column of the entity file leaves in front.
    std::erase_if(key, [](char c) { return c == ' ' || c == '-' || c == '.' || c == '='; });
    if (key.size() > 2 && (key[0] == 'P' || key[0] == 'p') && (key[1] == 'L' || key[1] == 'l')) {
        key.erase(0, 2);
    }
    return key;
}

bool IsValidNip(std::string_view nip) {
    static constexpr int kWeights[9] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    const std::string key = NipKey(nip);
    if (key.size() != 10 ||
        !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    int sum = 0;
    for (int i = 0; i < 9; ++i) sum += kWeights[i] * (key[i] - '0');
    // A remainder of 10 has no check digit: no number with it was ever issued.
    const int check = sum % 11;
    return check != 10 && check == key[9] - '0';
}

}  // namespace txrv::firms
