// Unicode rules on UTF-8 words: ASCII fast paths, ICU for everything else.
#include "engine/unicode/unicode_text.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/uchar.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "engine/unicode/code_point_table.h"

namespace tessary {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one well-formed UTF-8 sequence at `pos`; false for anything ill-formed (overlong,
// surrogate, beyond U+10FFFF, truncated).
bool decode_strict(std::string_view utf8, std::size_t& pos, char32_t& c) noexcept {
    const std::size_t start = pos;
    const auto lead = static_cast<unsigned char>(utf8[pos]);
    c = next_code_point(utf8, pos);
    const std::size_t n = pos - start;
    if (n == 1) return lead < 0x80;
    const char32_t smallest = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
    return c >= smallest && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

void append_utf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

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

char32_t next_code_point(std::string_view utf8, std::size_t& pos) noexcept {
    const auto lead = static_cast<unsigned char>(utf8[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t extra = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
    } else {
        ++pos;
        return kReplacement;
    }
    if (utf8.size() - pos <= extra) {
        ++pos;
        return kReplacement;
    }
    for (std::size_t i = 1; i <= extra; ++i) {
        const auto byte = static_cast<unsigned char>(utf8[pos + i]);
        if (!is_continuation_byte(utf8[pos + i])) {
            ++pos;
            return kReplacement;
        }
        c = (c << 6) | (byte & 0x3F);
    }
    pos += extra + 1;
    return c;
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
