#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ledger/reader.h"
#include "ledger/record.h"

namespace txrv {

// What a statement made of the codes it saw last, kept by code: a ledger's records take
// their codes from a short list, so a code that comes back is looked up here instead of being
// classified again. A slot holds the code's bytes exactly (length and characters), so a value
// is only ever given for the code it was made from.
template <typename Value, int Slots = 64>
class CodeCache {
    static_assert((Slots & (Slots - 1)) == 0);

  public:
    // The value for the code of the record at `bytes`: the one held for it, else
    // classify(std::string_view code), which is then held.
    template <typename Classify>
    const Value& Find(const unsigned char* bytes, Classify&& classify) {
        const std::size_t length = LedgerCodeLength(bytes);
        const auto& mask = detail::kCodeMasks[length];
        std::uint64_t key[4];
        for (int k = 0; k < 4; ++k) {
            std::memcpy(&key[k], bytes + 8 * k, sizeof key[k]);
            key[k] &= mask[k];
        }
        key[0] |= length;  // byte 0 is outside the mask: the length in its place
        const std::uint64_t mixed = (key[0] ^ key[1] * 0x9E3779B97F4A7C15u ^
                                     key[2] * 0xC2B2AE3D27D4EB4Fu ^ key[3] * 0x165667B19E3779F9u) *
                                    0x9E3779B97F4A7C15u;
        Slot& slot = slots_[mixed >> (64 - kShift)];
        if (!slot.used || std::memcmp(slot.key, key, sizeof key) != 0) {
            slot.value = classify(LedgerCode(bytes));
            std::memcpy(slot.key, key, sizeof key);
            slot.used = true;
        }
        return slot.value;
    }

  private:
    static constexpr int kShift = __builtin_ctz(Slots);
    struct Slot {
        std::uint64_t key[4] = {};
        bool used = false;
        Value value{};
    };
    Slot slots_[Slots];
};

}  // namespace txrv
