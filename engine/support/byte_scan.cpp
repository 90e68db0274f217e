// Byte-level scans over whole texts: SSE2 blocks where the target has them, 64-bit words and
// single bytes everywhere.
#include "engine/support/byte_scan.h"

#include <algorithm>

namespace tessary {
namespace {

constexpr std::uint64_t high_bits = swar::repeated(0x80);

// From `pos`, eight bytes at a time while they are all ASCII, then byte by byte.
std::size_t find_non_ascii_by_words(const char* bytes, std::size_t pos, std::size_t size) noexcept {
    for (; pos + 8 <= size; pos += 8) {
        if ((load64(bytes + pos) & high_bits) != 0) break;
    }
    while (pos < size && static_cast<unsigned char>(bytes[pos]) < 0x80) ++pos;
    return pos;
}

std::size_t count_field_separators_bytewise(const char* text, std::size_t n) noexcept {
    std::size_t separators = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        const bool line_feed_after = i + 1 < n && text[i + 1] == '\n';
        separators += (c == ',' || c == '\n' || (c == '\r' && !line_feed_after)) ? 1 : 0;
    }
    return separators;
}

}  // namespace

namespace scalar {

std::size_t find_non_ascii(const char* bytes, std::size_t pos, std::size_t size) noexcept {
    return find_non_ascii_by_words(bytes, pos, size);
}

std::size_t count_field_separators(std::string_view text) noexcept {
    const char* const p = text.data();
    const std::size_t n = text.size();
    std::size_t separators = 0;
    std::size_t i = 0;
    // Each word is read with the byte after it, which says whether a CR in it is followed by
    // an LF.
    for (; n - i >= 9; i += 8) {
        const std::uint64_t v = load64(p + i);
        if (swar::has_byte_below(v, swar::above_field_stops) == 0) continue;
        const std::uint64_t line_feed_next =
            swar::zero_byte_marks(load64(p + i + 1) ^ swar::repeated('\n'));
        const std::uint64_t marks =
            swar::separator_marks(v) &
            ~(swar::zero_byte_marks(v ^ swar::repeated('\r')) & line_feed_next);
        // One bit per marked byte, summed into the top byte by the multiplication.
        separators += static_cast<std::size_t>(((marks >> 7) * swar::repeated(1)) >> 56);
    }
    return separators + count_field_separators_bytewise(p + i, n - i);
}

}  // namespace scalar

std::size_t find_non_ascii(const char* bytes, std::size_t pos, std::size_t size) noexcept {
#if defined(__SSE2__)
    // Sixteen bytes at a time, and the mask of their top bits says where the first one is.
    for (; pos + 16 <= size; pos += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + pos));
        const auto high = static_cast<unsigned>(_mm_movemask_epi8(block));
        if (high != 0) return pos + static_cast<std::size_t>(std::countr_zero(high));
    }
#endif
    return find_non_ascii_by_words(bytes, pos, size);
}

std::size_t count_field_separators(std::string_view text) noexcept {
#if defined(__SSE2__)
    const char* const p = text.data();
    const std::size_t n = text.size();
    std::size_t separators = 0;
    std::size_t i = 0;
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i line_feed = _mm_set1_epi8('\n');
    const __m128i carriage_return = _mm_set1_epi8('\r');
    // Each block is read with the byte after it, which says whether a CR in it is followed by
    // an LF.
    while (n - i >= 17) {
        // Byte counters that cannot overflow within 255 blocks, then summed.
        __m128i counters = _mm_setzero_si128();
        const std::size_t end = std::min(n, i + std::size_t{16} * 255);
        for (; end - i >= 17; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
            const __m128i lone_carriage_return = _mm_andnot_si128(
                _mm_cmpeq_epi8(next, line_feed), _mm_cmpeq_epi8(v, carriage_return));
            const __m128i hits =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, line_feed)),
                             lone_carriage_return);
            counters = _mm_sub_epi8(counters, hits);  // a hit is -1
        }
        const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        separators += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
                      static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
    return separators + count_field_separators_bytewise(p + i, n - i);
#else
    return scalar::count_field_separators(text);
#endif
}

}  // namespace tessary
