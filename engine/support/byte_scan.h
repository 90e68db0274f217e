// Byte-level helpers: unaligned loads, single ASCII bytes, and the scans that look at sixteen
// bytes at a time (SSE2) or eight (a 64-bit word) instead of one.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessary {

// ---- loads ----

inline std::uint64_t load64(const char* p) noexcept {
    std::uint64_t value;
    std::memcpy(&value, p, 8);
    return value;
}

inline std::uint32_t load32(const char* p) noexcept {
    std::uint32_t value;
    std::memcpy(&value, p, 4);
    return value;
}

// Byte equality without a library call for the short strings that make up most word lists:
// two overlapping loads cover every length from 4 to 16.
inline bool same_bytes(std::string_view a, std::string_view b) noexcept {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    if (n >= 8 && n <= 16) {
        return load64(a.data()) == load64(b.data()) &&
               load64(a.data() + n - 8) == load64(b.data() + n - 8);
    }
    if (n >= 4 && n < 8) {
        return load32(a.data()) == load32(b.data()) &&
               load32(a.data() + n - 4) == load32(b.data() + n - 4);
    }
    return a == b;
}

// ---- single bytes ----

inline bool is_ascii_letter(char c) noexcept {
    return static_cast<unsigned char>((c | 0x20) - 'a') < 26;
}

inline bool is_ascii_digit(char c) noexcept {
    return static_cast<unsigned char>(c - '0') < 10;
}

inline char ascii_lower(char c) noexcept {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c | 0x20) : c;
}

// Appends `n` bytes from `begin` to `out` with A to Z lowered and every other byte as it is.
inline void append_ascii_lower(const char* begin, std::size_t n, std::string& out) {
    const std::size_t start = out.size();
    out.append(begin, n);
    for (std::size_t i = start; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        out[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
}

// A table of the bytes in `bytes`, with NUL always among them: scan loops that stop at NUL
// need no bounds check on NUL-terminated text.
constexpr std::array<bool, 256> stop_byte_table(std::string_view bytes) {
    std::array<bool, 256> table{};
    for (char c : bytes) table[static_cast<unsigned char>(c)] = true;
    table[0] = true;
    return table;
}

// ---- whole-text scans ----
// Each scan that has an SSE2 form keeps a plain one in namespace `scalar` that compiles
// everywhere; the names outside it take SSE2 where the target has it (every x86-64).

// The position of the first byte at or after `pos` that is not ASCII, or `size`.
std::size_t find_non_ascii(const char* bytes, std::size_t pos, std::size_t size) noexcept;

// True when every byte is ASCII.
inline bool is_ascii(std::string_view text) noexcept {
    return find_non_ascii(text.data(), 0, text.size()) == text.size();
}

// The number of field separators: commas, LFs and CRs, where a CR and the LF after it end one
// line and count once.
std::size_t count_field_separators(std::string_view text) noexcept;

// Moves the bytes from `read` up to the next field stop (comma, CR, LF or NUL) down to `write`
// and advances both offsets past them, so that `read` is at the stop. Needs write <= read <=
// size and a NUL at text[size]. Bytes from the stop on are left alone; those between the moved
// ones' new end and the stop may change.
inline void move_until_field_stop(char* text, std::size_t& read, std::size_t& write,
                                  std::size_t size) noexcept;

// Words of eight bytes, each a lane: per-byte tests with plain 64-bit arithmetic.
namespace swar {

constexpr std::uint64_t repeated(unsigned char byte) {
    return 0x0101010101010101ULL * byte;
}

// 0x80 in every byte of `v` that is zero, and nowhere else.
constexpr std::uint64_t zero_byte_marks(std::uint64_t v) {
    constexpr std::uint64_t low7 = repeated(0x7F);
    return ~(((v & low7) + low7) | v | low7);
}

// Non-zero exactly when some byte of `v` is below `n` (n <= 0x80).
constexpr std::uint64_t has_byte_below(std::uint64_t v, unsigned char n) {
    return (v - repeated(n)) & ~v & repeated(0x80);
}

// Comma, CR, LF and NUL are all below this byte, and letters are not: a word of plain text is
// recognised with one test.
constexpr unsigned char above_field_stops = ',' + 1;

// 0x80 in every byte of `v` that is a comma, CR or LF.
constexpr std::uint64_t separator_marks(std::uint64_t v) {
    return zero_byte_marks(v ^ repeated(',')) | zero_byte_marks(v ^ repeated('\n')) |
           zero_byte_marks(v ^ repeated('\r'));
}

// 0x80 in every byte of `v` that is a field stop (a separator or NUL); 0 if none is.
constexpr std::uint64_t field_stop_marks(std::uint64_t v) {
    if (has_byte_below(v, above_field_stops) == 0) return 0;
    return separator_marks(v) | zero_byte_marks(v);
}

}  // namespace swar

inline constexpr auto field_stop_bytes = stop_byte_table(",\r\n");

namespace scalar {

std::size_t find_non_ascii(const char* bytes, std::size_t pos, std::size_t size) noexcept;
std::size_t count_field_separators(std::string_view text) noexcept;

// Eight bytes at a time where the words are little-endian, then byte by byte.
inline void move_until_field_stop(char* text, std::size_t& read, std::size_t& write,
                                  std::size_t size) noexcept {
    // Local offsets, written back once: a store through a char pointer may alias the caller's,
    // which would force the compiler to reload them on every byte.
    std::size_t r = read;
    std::size_t w = write;
    if constexpr (std::endian::native == std::endian::little) {
        // Storing a whole word at w <= r only overwrites bytes that it has already read.
        while (size - r >= 8) {
            const std::uint64_t chunk = load64(text + r);
            const std::uint64_t marks = swar::field_stop_marks(chunk);
            if (marks != 0) {
                const std::size_t plain = static_cast<std::size_t>(std::countr_zero(marks)) / 8;
                if (r - w >= 8) {
                    std::memcpy(text + w, &chunk, sizeof chunk);
                } else {
                    for (std::size_t i = 0; i < plain; ++i) text[w + i] = text[r + i];
                }
                read = r + plain;
                write = w + plain;
                return;
            }
            std::memcpy(text + w, &chunk, sizeof chunk);
            r += 8;
            w += 8;
        }
    }
    for (char c = text[r]; !field_stop_bytes[static_cast<unsigned char>(c)]; c = text[++r]) {
        text[w++] = c;
    }
    read = r;
    write = w;
}

}  // namespace scalar

inline void move_until_field_stop(char* text, std::size_t& read, std::size_t& write,
                                  std::size_t size) noexcept {
#if defined(__SSE2__)
    std::size_t r = read;
    std::size_t w = write;
    // Storing a whole block at w <= r only overwrites bytes that it has already read.
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i line_feed = _mm_set1_epi8('\n');
    const __m128i carriage_return = _mm_set1_epi8('\r');
    const __m128i nul = _mm_setzero_si128();
    while (size - r >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + r));
        const __m128i stops = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(block, comma), _mm_cmpeq_epi8(block, line_feed)),
            _mm_or_si128(_mm_cmpeq_epi8(block, carriage_return), _mm_cmpeq_epi8(block, nul)));
        const auto marks = static_cast<unsigned>(_mm_movemask_epi8(stops));
        if (marks != 0) {
            const auto plain = static_cast<std::size_t>(std::countr_zero(marks));
            if (r - w >= 16) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(text + w), block);
            } else {
                std::memmove(text + w, text + r, plain);
            }
            read = r + plain;
            write = w + plain;
            return;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(text + w), block);
        r += 16;
        w += 16;
    }
    // Fewer than sixteen bytes left.
    scalar::move_until_field_stop(text, r, w, size);
    read = r;
    write = w;
#else
    scalar::move_until_field_stop(text, read, write, size);
#endif
}

}  // namespace tessary
