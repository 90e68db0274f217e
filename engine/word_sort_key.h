// Sort keys for the Word column: byte strings whose order is the word comparison's order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessary {

// The byte code orders characters as the word comparison does: every non-alphanumeric
// character before every alphanumeric one, and by code point within each group. An ASCII
// character takes one byte; any other character a lead byte (its group, then BMP or beyond)
// and two or three bytes of its code point. No code is a prefix of another, so the byte order
// of two keys is the character order of the lower-cased words.
struct SortKeyBytes {
    std::array<std::uint8_t, 128> ascii{};  // after lower-casing
    std::uint8_t other_bmp = 0;
    std::uint8_t other_astral = 0;
    std::uint8_t alnum_bmp = 0;
    std::uint8_t alnum_astral = 0;
};

constexpr SortKeyBytes make_sort_key_bytes() {
    const auto alnum = [](unsigned c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    };
    SortKeyBytes bytes;
    std::uint8_t next = 0;
    for (unsigned c = 0; c < 128; ++c) {
        if (!alnum(c)) bytes.ascii[c] = next++;
    }
    bytes.other_bmp = next++;
    bytes.other_astral = next++;
    for (unsigned c = 0; c < 128; ++c) {
        if (alnum(c)) bytes.ascii[c] = next++;
    }
    bytes.alnum_bmp = next++;
    bytes.alnum_astral = next++;
    return bytes;
}

inline constexpr SortKeyBytes kSortKeyBytes = make_sort_key_bytes();

// The key of an ASCII word is its bytes mapped one by one through this.
constexpr std::uint8_t ascii_sort_key_byte(unsigned char c) noexcept {
    return kSortKeyBytes.ascii[(c >= 'A' && c <= 'Z') ? (c | 0x20u) : c];
}

// Appends the key of `word` to `out`; `scratch` is reused for the lower-cased form.
// Keys compared as byte strings (shorter first on a common prefix) have the sign of
// cmp_items_words, and are equal exactly when the lower-cased forms are equal.
void append_word_sort_key(std::string_view word, std::string& out, std::string& scratch);

std::string word_sort_key(std::string_view word);

// The same key built the general way: the word lower-cased, then each code point's class
// asked of ICU. append_word_sort_key takes this road for words that its table cannot do.
void append_word_sort_key_by_character(std::string_view word, std::string& out,
                                       std::string& scratch);

}  // namespace tessary
