#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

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
#if defined(__SSE2__) && defined(__x86_64__)
        // The key in two registers; a few vector operations per record instead of word by word.
        __m128i key[2];
        Slot& slot = slots_[Hash(bytes, key)];
        const __m128i same =
            _mm_and_si128(_mm_cmpeq_epi8(key[0], slot.key[0]), _mm_cmpeq_epi8(key[1], slot.key[1]));
        if (_mm_movemask_epi8(same) != 0xFFFF) Learn(bytes, classify);
        return slot.value;
#else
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
        if (std::memcmp(slot.key, key, sizeof key) != 0) {
            slot.value = classify(LedgerCode(bytes));
            std::memcpy(slot.key, key, sizeof key);
        }
        return slot.value;
#endif
    }

  private:
    static constexpr int kShift = __builtin_ctz(Slots);
    // A key no code has: a length byte above 25. A slot that holds no code yet has it.
    static constexpr unsigned char kNoCode = 0xFF;
#if defined(__SSE2__) && defined(__x86_64__)
    // Half `half` (0: bytes 0 to 15, 1: bytes 16 to 31) of the mask of a code of `length`.
    static __m128i Mask(std::size_t length, int half) {
        return _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(detail::kCodeMasks[length].data() + 2 * half));
    }

    // The key of the code of the record at `bytes` into `key`, and its slot.
    static std::size_t Hash(const unsigned char* bytes, __m128i (&key)[2]) {
        const std::size_t length = LedgerCodeLength(bytes);
        key[0] =
            _mm_or_si128(_mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)),
                                       Mask(length, 0)),
                         _mm_cvtsi32_si128(static_cast<int>(length)));
        key[1] = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16)),
                               Mask(length, 1));
        const __m128i folded = _mm_xor_si128(key[0], key[1]);
        const std::uint64_t mixed =
            static_cast<std::uint64_t>(_mm_cvtsi128_si64(folded) ^
                                       _mm_cvtsi128_si64(_mm_srli_si128(folded, 8))) *
            0x9E3779B97F4A7C15u;
        return mixed >> (64 - kShift);
    }

    // Classifies the code of the record at `bytes` into its slot. Out of the line: the key is
    // worked out again rather than kept in registers across the call for every record.
    template <typename Classify>
    [[gnu::noinline]] void Learn(const unsigned char* bytes, Classify& classify) {
        __m128i key[2];
        Slot& slot = slots_[Hash(bytes, key)];
        slot.value = classify(LedgerCode(bytes));
        slot.key[0] = key[0];
        slot.key[1] = key[1];
    }

    struct Slot {
        __m128i key[2] = {_mm_cvtsi32_si128(kNoCode), _mm_setzero_si128()};
        Value value{};
    };
#else
    struct Slot {
        std::uint64_t key[4] = {kNoCode};
        Value value{};
    };
#endif
    Slot slots_[Slots];
};

}  // namespace txrv
