// Character classes (letter, alphanumeric), and per-character properties of the Basic
// Multilingual Plane read from ICU once: the simple lower-case mapping, the letter test and the
// alphanumeric test of the lower-cased character.
#pragma once

#include <cstdint>

namespace tessary {

// One BMP character: bits 0-15 its lower-case mapping, then the flags below.
using BmpEntry = std::uint32_t;

inline constexpr BmpEntry kBmpLetter = 1u << 16;       // general category L*
inline constexpr BmpEntry kBmpLowerAlnum = 1u << 17;   // its lower-case form is alphanumeric
inline constexpr BmpEntry kBmpContextFree = 1u << 18;  // full lower-case mapping = the simple one

// The entries of U+0000..U+FFFF, built from ICU's properties on the first call (thread-safe).
// U+0130 (two characters in lower case) and U+03A3 (Final_Sigma) lack kBmpContextFree.
const BmpEntry* bmp_table() noexcept;

inline char16_t bmp_lower(BmpEntry entry) noexcept {
    return static_cast<char16_t>(entry & 0xFFFF);
}

// Simple lower-case mapping: the table in the BMP, ICU beyond it.
char32_t simple_lower(char32_t c) noexcept;

// General category Lu, Ll, Lt, Lm or Lo.
bool is_letter(char32_t c) noexcept;

// A letter or a character with a numeric type (decimal, digit or numeric).
bool is_alphanumeric(char32_t c) noexcept;

// General category Lu, Ll, Lt, Lm or Lo: the table in the BMP, ICU beyond it.
bool is_letter_by_table(char32_t c) noexcept;

}  // namespace tessary
