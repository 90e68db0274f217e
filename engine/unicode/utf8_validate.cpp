// Strict UTF-8 validation. The SSE2 pass checks sixteen bytes at once against the table of
// well-formed sequences, using the three bytes before each byte; when a block fails, the
// scalar pass finds the exact offset from the last sequence start before it.
#include "engine/unicode/utf8_validate.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <cstring>

#include "engine/unicode/utf8.h"

namespace tessary {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// The length of the valid multi-byte sequence starting at p[0] (a byte >= 0x80), or 0.
// Second-byte ranges follow the Unicode table of well-formed sequences, which rules out
// overlong forms, surrogates and code points above U+10FFFF.
std::size_t valid_sequence_length(const unsigned char* p, std::size_t available) noexcept {
    const unsigned char lead = p[0];
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (available < length || p[1] < low || p[1] > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (!is_continuation_byte(p[k])) return 0;
    }
    return length;
}

// The scalar pass from `pos`, which must be the start of a sequence.
std::size_t find_invalid_from(const unsigned char* p, std::size_t n, std::size_t pos) noexcept {
    while (pos < n) {
        if (p[pos] < 0x80) {
            // Word lists are mostly ASCII: eight bytes at a time while they are.
            std::uint64_t chunk;
            if (pos + 8 <= n &&
                (std::memcpy(&chunk, p + pos, 8), chunk & 0x8080808080808080ULL) == 0) {
                pos += 8;
            } else {
                ++pos;
            }
            continue;
        }
        const std::size_t length = valid_sequence_length(p + pos, n - pos);
        if (length == 0) return pos;
        pos += length;
    }
    return npos;
}

#if defined(__SSE2__)

__m128i at_least(__m128i bytes, unsigned char bound) noexcept {
    return _mm_cmpeq_epi8(_mm_max_epu8(bytes, _mm_set1_epi8(static_cast<char>(bound))), bytes);
}

__m128i equal_to(__m128i bytes, unsigned char value) noexcept {
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(value)));
}

// The bytes of `current` moved up by K places, the last K bytes of `previous` filling in:
// lane i holds the byte K places before lane i.
template <int K>
__m128i before(__m128i current, __m128i previous) noexcept {
    return _mm_or_si128(_mm_slli_si128(current, K), _mm_srli_si128(previous, 16 - K));
}

// Nonzero lanes where `current` breaks a rule, given the sixteen bytes before it.
__m128i block_errors(__m128i current, __m128i previous) noexcept {
    const __m128i back1 = before<1>(current, previous);
    const __m128i back2 = before<2>(current, previous);
    const __m128i back3 = before<3>(current, previous);
    // A byte must be a continuation exactly when a lead before it still wants one.
    const __m128i wanted = _mm_or_si128(at_least(back1, 0xC0),
                                        _mm_or_si128(at_least(back2, 0xE0), at_least(back3, 0xF0)));
    const __m128i continuation = _mm_cmplt_epi8(current, _mm_set1_epi8(static_cast<char>(0xC0)));
    __m128i errors = _mm_xor_si128(wanted, continuation);
    // Leads that start no sequence: C0 and C1 (overlong), F5 to FF (beyond U+10FFFF).
    errors = _mm_or_si128(
        errors, equal_to(_mm_and_si128(current, _mm_set1_epi8(static_cast<char>(0xFE))), 0xC0));
    errors = _mm_or_si128(errors, at_least(current, 0xF5));
    // Second bytes that the lead before them restricts.
    const __m128i from_a0 = at_least(current, 0xA0);
    const __m128i from_90 = at_least(current, 0x90);
    errors = _mm_or_si128(errors, _mm_andnot_si128(from_a0, equal_to(back1, 0xE0)));
    errors = _mm_or_si128(errors, _mm_and_si128(from_a0, equal_to(back1, 0xED)));
    errors = _mm_or_si128(errors, _mm_andnot_si128(from_90, equal_to(back1, 0xF0)));
    errors = _mm_or_si128(errors, _mm_and_si128(from_90, equal_to(back1, 0xF4)));
    return errors;
}

bool all_zero(__m128i lanes) noexcept {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(lanes, _mm_setzero_si128())) == 0xFFFF;
}

// True when the block's last bytes start a sequence that runs past its end.
bool ends_inside_a_sequence(__m128i block) noexcept {
    const __m128i limits =
        _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xEF),
                      static_cast<char>(0xDF), static_cast<char>(0xBF));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(block, limits), _mm_setzero_si128())) !=
           0xFFFF;
}

// Where the scalar pass takes over when the block at `pos` fails: the start of the sequence
// that holds byte pos - 1, as that sequence may run into the block. Everything before it
// passed, so it is at most three continuations back.
std::size_t restart_before(const unsigned char* p, std::size_t pos) noexcept {
    if (pos == 0) return 0;
    std::size_t start = pos - 1;
    for (int k = 0; k < 3 && start > 0 && is_continuation_byte(p[start]); ++k) --start;
    return start;
}

std::size_t find_invalid_sse2(const unsigned char* p, std::size_t n) noexcept {
    __m128i previous = _mm_setzero_si128();
    std::size_t pos = 0;
    for (; pos + 16 <= n; pos += 16) {
        const __m128i current = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pos));
        if (_mm_movemask_epi8(current) == 0 && !ends_inside_a_sequence(previous)) {
            previous = current;
            continue;  // ASCII after complete sequences
        }
        if (!all_zero(block_errors(current, previous))) {
            return find_invalid_from(p, n, restart_before(p, pos));
        }
        previous = current;
    }
    // The tail padded with zeros, at least one: a sequence left open at the end meets a zero
    // in this block, where a continuation should be.
    alignas(16) unsigned char tail[16] = {};
    std::memcpy(tail, p + pos, n - pos);
    const __m128i current = _mm_load_si128(reinterpret_cast<const __m128i*>(tail));
    if (!all_zero(block_errors(current, previous))) {
        return find_invalid_from(p, n, restart_before(p, pos));
    }
    return npos;
}

#endif

}  // namespace

std::size_t find_invalid_utf8_scalar(std::string_view bytes) noexcept {
    return find_invalid_from(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0);
}

std::size_t find_invalid_utf8_fast(std::string_view bytes) noexcept {
#if defined(__SSE2__)
    return find_invalid_sse2(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
#else
    return find_invalid_utf8_scalar(bytes);
#endif
}

}  // namespace tessary
