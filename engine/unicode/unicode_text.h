// Unicode rules on UTF-8 words: length in code points, lower-casing, letters and digits.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// is_ascii and find_non_ascii, which tell where the ASCII fast paths below apply.
#include "engine/support/byte_scan.h"
// is_letter and is_alphanumeric, the character classes the word rules use.
#include "engine/unicode/code_point_table.h"

namespace tessary {

// Number of code points of valid UTF-8 text.
std::size_t code_point_length(std::string_view utf8) noexcept;

// Default full lower-case mapping with the Final_Sigma rule, no language-specific rules.
std::string to_lower(std::string_view utf8);

// The same, appended to `out` (no allocation when `out` has room).
void append_lower(std::string_view utf8, std::string& out);

// The same through ICU's whole-string case mapping alone, without the faster roads that
// append_lower takes where they give the same result.
void append_full_lower(std::string_view utf8, std::string& out);

// Not empty and letters only.
bool is_alpha_word(std::string_view utf8) noexcept;

}  // namespace tessary
