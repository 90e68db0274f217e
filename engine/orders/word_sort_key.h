// Sort keys for the Word column: byte strings whose order is the word comparison's order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/stored/word_ends.h"

namespace tessary {

// The byte code orders characters as the word comparison does: every non-alphanumeric
// character before every alphanumeric one, and by code point within each group. An ASCII
// character takes one byte. Any other character takes a lead byte and then the low bytes of
// its code point: an alphanumeric BMP character in a block of 256 that has a lead of its own
// (the alphabets up to U+33FF and the common CJK ideographs U+4E00..U+9FFF) one byte more,
// the others two or three. Leads rise with the code point, so byte order is code point order,
// and the lead says how long the code is, so no code is a prefix of another: the byte order
// of two keys is the character order of the lower-cased words. Short codes for whole
// alphabets keep the first eight key bytes, which the sort orders by, telling words apart.
struct SortKeyBytes {
    std::array<std::uint8_t, 128> ascii{};  // after lower-casing (capitals share the small code)
    std::uint8_t other_bmp = 0;             // then two bytes
    std::uint8_t other_astral = 0;          // then three bytes
    std::uint8_t alnum_bmp = 0;             // the first lead of alphanumeric BMP characters
    std::uint8_t alnum_astral = 0;          // then three bytes
};

// Alphanumeric BMP blocks of 256 below this one, and from kCjkFirstBlock to kCjkEndBlock,
// have a lead each (a two-byte code); the blocks between and after share one lead per
// stretch (a three-byte code).
inline constexpr unsigned kOwnLeadEndBlock = 0x34;
inline constexpr unsigned kCjkFirstBlock = 0x4E;
inline constexpr unsigned kCjkEndBlock = 0xA0;
inline constexpr unsigned kAlnumBmpLeads =
    kOwnLeadEndBlock + 1 + (kCjkEndBlock - kCjkFirstBlock) + 1;

constexpr SortKeyBytes make_sort_key_bytes() {
    const auto alnum = [](unsigned c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); };
    SortKeyBytes bytes;
    unsigned next = 0;
    for (unsigned c = 0; c < 128; ++c) {
        if (!alnum(c) && !(c >= 'A' && c <= 'Z'))
            bytes.ascii[c] = static_cast<std::uint8_t>(next++);
    }
    bytes.other_bmp = static_cast<std::uint8_t>(next++);
    bytes.other_astral = static_cast<std::uint8_t>(next++);
    for (unsigned c = 0; c < 128; ++c) {
        if (alnum(c)) bytes.ascii[c] = static_cast<std::uint8_t>(next++);
    }
    for (unsigned c = 'A'; c <= 'Z'; ++c) bytes.ascii[c] = bytes.ascii[c | 0x20];
    bytes.alnum_bmp = static_cast<std::uint8_t>(next);
    next += kAlnumBmpLeads;
    bytes.alnum_astral = static_cast<std::uint8_t>(next++);
    return next <= 256 ? bytes : throw "sort key codes need more than 256 byte values";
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

// Rewrites keys made by append_word_sort_key, stored one after another in `keys` and ending at
// `ends`, so that they compare among themselves and with the keys of ASCII words as before,
// with one byte for each alphanumeric character that had a two-byte code. It does so when the
// keys hold few enough such characters to give each a byte value of its own (a list in one
// alphabet does), and leaves them as they are otherwise.
void compact_sort_keys(std::string& keys, WordEnds& ends);

// compact_sort_keys in steps, for keys kept in several parts (built on several threads): the
// codes of every part are noted and merged before any part is rewritten, so that all parts
// get the same byte values and compare among themselves as before.
class SortKeyCompaction {
public:
    SortKeyCompaction();
    void note_codes(std::string_view keys);
    void merge(const SortKeyCompaction& other);
    // Gives each noted code its byte; false when the keys are to stay as they are.
    bool assign_bytes();
    void rewrite(std::string& keys, WordEnds& ends) const;

private:
    std::vector<std::uint16_t> new_byte_;  // per high code: noted, then its byte
    bool shorter_ = false;                 // a two-byte code was noted
};

// The same key built the general way: the word lower-cased, then each code point's class
// asked of ICU. append_word_sort_key takes this road for words that its table cannot do.
void append_word_sort_key_by_character(std::string_view word, std::string& out,
                                       std::string& scratch);

}  // namespace tessary
