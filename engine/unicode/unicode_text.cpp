// Unicode rules on UTF-8 words: ASCII fast paths, ICU for everything else.
#include "engine/unicode/unicode_text.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/uchar.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "engine/unicode/code_point_table.h"
#include "engine/unicode/utf8.h"

namespace tessary {
namespace {

// Without language rules, the full lower-case mapping of a character is its simple one except
// for U+0130, which becomes two characters, and the capital sigma, whose form depends on its
// neighbours. Words without those two are lowered character by character; false (with `out`
// as it was) hands the word to the whole-string mapping.
bool append_lower_by_character(std::string_view utf8, std::string& out) {
    const std::size_t start = out.size();
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t c;
        if (!decode_strict(utf8, pos, c) || c == 0x130 || c == 0x3A3) {
            out.resize(start);
            return false;
        }
        append_utf8(simple_lower(c), out);
    }
    return true;
}

}  // namespace

std::size_t code_point_length(std::string_view utf8) noexcept {
    return utf8.size() - count_continuation_bytes(utf8);
}

std::string to_lower(std::string_view utf8) {
    std::string out;
    append_lower(utf8, out);
    return out;
}

void append_lower(std::string_view utf8, std::string& out) {
    if (is_ascii(utf8)) {
        append_ascii_lower(utf8.data(), utf8.size(), out);
        return;
    }
    if (append_lower_by_character(utf8, out)) return;
    append_full_lower(utf8, out);
}

void append_full_lower(std::string_view utf8, std::string& out) {
    if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        throw std::length_error("to_lower: word too long");
    }
    // The root locale "" gives the default mapping: full, Final_Sigma, no language rules.
    icu::StringByteSink<std::string> sink(&out);
    UErrorCode status = U_ZERO_ERROR;
    icu::CaseMap::utf8ToLower("", 0,
                              icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())),
                              sink, nullptr, status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("to_lower: ") + u_errorName(status));
    }
}

bool is_alpha_word(std::string_view utf8) noexcept {
    if (utf8.empty()) return false;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char byte = utf8[pos];
        if (static_cast<unsigned char>(byte) < 0x80) {
            if (!is_ascii_letter(byte)) return false;
            ++pos;
        } else if (!is_letter_by_table(next_code_point(utf8, pos))) {
            return false;
        }
    }
    return true;
}

}  // namespace tessary
