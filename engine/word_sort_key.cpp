// Sort keys for the Word column: each lower-cased code point as an order-keeping byte code.
#include "engine/word_sort_key.h"

#include "engine/unicode_text.h"

namespace tessary {
namespace {

void append_code_point(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(kSortKeyBytes.ascii[c]));
        return;
    }
    // The lead byte settles group and code length before any code point byte is compared: the
    // letter U+00E9 becomes 130, 0x00, 0xE9, after all ASCII codes, which stop at 129.
    const bool alnum = is_alphanumeric(c);
    if (c < 0x10000) {
        out.push_back(static_cast<char>(alnum ? kSortKeyBytes.alnum_bmp : kSortKeyBytes.other_bmp));
    } else {
        out.push_back(
            static_cast<char>(alnum ? kSortKeyBytes.alnum_astral : kSortKeyBytes.other_astral));
        // At most 0x10, so it fits one byte.
        out.push_back(static_cast<char>(c >> 16));
    }
    out.push_back(static_cast<char>((c >> 8) & 0xFF));
    out.push_back(static_cast<char>(c & 0xFF));
}

}  // namespace

void append_word_sort_key(std::string_view word, std::string& out, std::string& scratch) {
    if (is_ascii(word)) {
        // The table folds case itself, so 'A' and 'a' both give 104 and scratch stays untouched.
        for (char c : word) {
            out.push_back(static_cast<char>(ascii_sort_key_byte(static_cast<unsigned char>(c))));
        }
        return;
    }
    // A reused scratch still holds the previous word's form; out is not cleared, since SortKeys
    // stores its keys back to back.
    scratch.clear();
    append_lower(word, scratch);
    std::size_t pos = 0;
    while (pos < scratch.size()) append_code_point(next_code_point(scratch, pos), out);
}

std::string word_sort_key(std::string_view word) {
    std::string key;
    std::string scratch;
    append_word_sort_key(word, key, scratch);
    return key;
}

}  // namespace tessary
