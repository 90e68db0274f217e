// hash_word: a fast 64-bit hash of a word's bytes, for the tables that find words.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/support/byte_scan.h"

namespace tessary {

inline constexpr std::uint64_t kHashMultiplier = 0x9E3779B97F4A7C15ULL;

inline std::uint64_t mix_hash(std::uint64_t h) noexcept {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 33;
    return h;
}

// A fast 64-bit hash of a word's bytes.
inline std::uint64_t hash_word(std::string_view word) noexcept {
    const char* p = word.data();
    const std::size_t n = word.size();
    std::uint64_t h = (n + 1) * kHashMultiplier;
    if (n <= 16) {
        // Two overlapping loads cover every length without a loop over the bytes.
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        if (n >= 8) {
            a = load64(p);
            b = load64(p + n - 8);
        } else if (n >= 4) {
            a = load32(p);
            b = load32(p + n - 4);
        } else if (n > 0) {
            a = (std::uint64_t{static_cast<unsigned char>(p[0])} << 16) |
                (std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8) |
                static_cast<unsigned char>(p[n - 1]);
        }
        return mix_hash((h ^ a) * kHashMultiplier ^ b);
    }
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        h = (h ^ load64(p + i)) * kHashMultiplier;
        h ^= h >> 29;
    }
    return mix_hash(h ^ load64(p + n - 8));
}

}  // namespace tessary
