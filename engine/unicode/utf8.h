// UTF-8 in one place: the continuation-byte test, decoding one code point (lenient and strict),
// encoding one, and counting continuation bytes (the code points are the other bytes). Inline:
// the sort keys and the word tests decode every character of every word.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// load64 and swar::repeated, for counting eight bytes at a time.
#include "engine/support/byte_scan.h"

namespace tessary {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// A continuation byte, 10xxxxxx: every other byte starts a code point.
constexpr bool is_continuation_byte(unsigned char byte) noexcept {
    return (byte & 0xC0) == 0x80;
}

constexpr bool is_continuation_byte(char byte) noexcept {
    return is_continuation_byte(static_cast<unsigned char>(byte));
}

// How much decode_sequence checks. The shape: a lead byte and as many continuation bytes as it
// announces. Well-formed: that, and the shortest form of a scalar value (no overlong form, no
// surrogate, nothing above U+10FFFF), as the Unicode table of well-formed sequences has it.
enum class Utf8Check { Shape, WellFormed };

// The length of the sequence at p[0] (`available` >= 1 bytes from there), its value in `c`;
// 0 when it fails `check`. One function for both checks, so that they decode alike; the
// well-formed one tests the lead's range and then the value where the lead leaves it open.
template <Utf8Check check>
inline std::size_t decode_sequence(const unsigned char* p, std::size_t available,
                                   char32_t& c) noexcept {
    constexpr bool well_formed = check == Utf8Check::WellFormed;
    // C0 and C1 lead only overlong forms, F5 to F7 only values past U+10FFFF.
    constexpr unsigned first_two_byte_lead = well_formed ? 0xC2 : 0xC0;
    constexpr unsigned four_byte_leads = well_formed ? 5 : 8;
    const unsigned lead = p[0];
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    // Each range test is one unsigned comparison; continuation bytes fail all three.
    if (lead - first_two_byte_lead < 0xE0 - first_two_byte_lead) {
        if (available < 2 || !is_continuation_byte(p[1])) return 0;
        c = ((lead & 0x1Fu) << 6) | (p[1] & 0x3Fu);
        return 2;
    }
    if (lead - 0xE0 < 0x10) {
        if (available < 3 || !is_continuation_byte(p[1]) || !is_continuation_byte(p[2])) return 0;
        c = ((lead & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
        if (well_formed && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) return 0;
        return 3;
    }
    if (lead - 0xF0 < four_byte_leads) {
        if (available < 4 || !is_continuation_byte(p[1]) || !is_continuation_byte(p[2]) ||
            !is_continuation_byte(p[3]))
            return 0;
        c = ((lead & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) |
            (p[3] & 0x3Fu);
        if (well_formed && (c < 0x10000 || c > 0x10FFFF)) return 0;
        return 4;
    }
    return 0;
}

// Decodes the code point starting at `pos` (which must be < utf8.size()) and advances `pos`
// past it. A byte that starts no sequence, or a sequence cut short or lacking a continuation
// byte, gives U+FFFD and advances one byte. Overlong forms and surrogates are not looked for:
// text that has been read is well-formed.
inline char32_t next_code_point(std::string_view utf8, std::size_t& pos) noexcept {
    char32_t c;
    const std::size_t length = decode_sequence<Utf8Check::Shape>(
        reinterpret_cast<const unsigned char*>(utf8.data()) + pos, utf8.size() - pos, c);
    if (length == 0) {
        ++pos;
        return kReplacementCharacter;
    }
    pos += length;
    return c;
}

// Decodes the well-formed sequence at `pos` (< utf8.size()) into `c` and advances `pos` past
// it; false, with `pos` as it was, for anything ill-formed (overlong, surrogate, beyond
// U+10FFFF, cut short).
inline bool decode_strict(std::string_view utf8, std::size_t& pos, char32_t& c) noexcept {
    const std::size_t length = decode_sequence<Utf8Check::WellFormed>(
        reinterpret_cast<const unsigned char*>(utf8.data()) + pos, utf8.size() - pos, c);
    if (length == 0) return false;
    pos += length;
    return true;
}

// Appends the UTF-8 form of `c` (at most U+10FFFF) to `out`.
inline void append_utf8(char32_t c, std::string& out) {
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

// The number of continuation bytes; the code points of well-formed text are the others.
inline std::size_t count_continuation_bytes(std::string_view text) noexcept {
    // A continuation byte has its top bit set and the next one clear; eight bytes at a time.
    std::size_t continuations = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        const std::uint64_t chunk = load64(text.data() + i);
        continuations +=
            static_cast<std::size_t>(std::popcount(chunk & ~(chunk << 1) & swar::repeated(0x80)));
    }
    for (; i < text.size(); ++i) continuations += is_continuation_byte(text[i]);
    return continuations;
}

}  // namespace tessary
