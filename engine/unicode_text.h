// Unicode rules on UTF-8 words: length in code points, lower-casing, letters and digits.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessary {

// Number of code points of valid UTF-8 text.
std::size_t code_point_length(std::string_view utf8) noexcept;

// Decodes the code point starting at `pos` and advances `pos` past it (valid UTF-8 only).
char32_t next_code_point(std::string_view utf8, std::size_t& pos) noexcept;

// Default full lower-case mapping with the Final_Sigma rule, no language-specific rules.
std::string to_lower(std::string_view utf8);

// General category Lu, Ll, Lt, Lm or Lo.
bool is_letter(char32_t c) noexcept;

// A letter or a character with a numeric type (decimal, digit or numeric).
bool is_alphanumeric(char32_t c) noexcept;

// Not empty and letters only.
bool is_alpha_word(std::string_view utf8) noexcept;

}  // namespace tessary
