// The comma-separated dialect of word list files: an in-place, one-pass field parser and the
// record writer.
#include "engine/csv_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/huge_pages.h"

namespace tessary {
namespace {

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

// Comma, CR, LF and NUL are all below this byte, and letters are not: a chunk of plain word
// text is recognised with one test.
constexpr unsigned char above_separators = ',' + 1;

// 0x80 in every byte of `v` that is a comma, CR or LF.
constexpr std::uint64_t separator_marks(std::uint64_t v) {
    return zero_byte_marks(v ^ repeated(',')) | zero_byte_marks(v ^ repeated('\n')) |
           zero_byte_marks(v ^ repeated('\r'));
}

// 0x80 in every byte of `v` that ends an unquoted field (a separator or NUL); 0 if none does.
constexpr std::uint64_t unquoted_stop_marks(std::uint64_t v) {
    if (has_byte_below(v, above_separators) == 0) return 0;
    return separator_marks(v) | zero_byte_marks(v);
}

std::size_t count_separators_bytewise(const char* text, std::size_t n) {
    std::size_t separators = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        separators += (c == ',' || c == '\n' || c == '\r') ? 1 : 0;
    }
    return separators;
}

// Commas, CRs and LFs, sixteen bytes at a time where SSE2 is there (every x86-64), else eight.
std::size_t count_separators(std::string_view text) {
    const char* const p = text.data();
    const std::size_t n = text.size();
    std::size_t separators = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i line_feed = _mm_set1_epi8('\n');
    const __m128i carriage_return = _mm_set1_epi8('\r');
    while (n - i >= 16) {
        // Byte counters that cannot overflow within 255 blocks, then summed.
        __m128i counters = _mm_setzero_si128();
        const std::size_t end = std::min(n, i + 16 * 255);
        for (; end - i >= 16; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i hits =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, line_feed)),
                             _mm_cmpeq_epi8(v, carriage_return));
            counters = _mm_sub_epi8(counters, hits);  // a hit is -1
        }
        const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        separators += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
                      static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
#else
    for (; n - i >= 8; i += 8) {
        std::uint64_t v;
        std::memcpy(&v, p + i, sizeof v);
        if (has_byte_below(v, above_separators) == 0) continue;
        // One bit per marked byte, summed into the top byte by the multiplication.
        separators += static_cast<std::size_t>(((separator_marks(v) >> 7) * repeated(1)) >> 56);
    }
#endif
    return separators + count_separators_bytewise(p + i, n - i);
}

// An upper bound of the number of fields: every field but the last ends at a comma or a
// line end. Counted up front so that the ends vector is allocated only once.
std::size_t field_count_bound(std::string_view text) {
    return count_separators(text) + 1;
}

constexpr std::array<bool, 256> stop_bytes(std::string_view stops) {
    std::array<bool, 256> table{};
    for (char c : stops) table[static_cast<unsigned char>(c)] = true;
    table[0] = true;  // NUL: the end of the text or a format error
    return table;
}

constexpr auto unquoted_stops = stop_bytes(",\r\n");
constexpr auto quoted_stops = stop_bytes("\"\r\n");

std::size_t count_code_points(const char* text, std::size_t length) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < length; ++i) {
        count += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

// Reads from offset r_ and writes the field contents at offset w_ <= r_ of the same buffer.
// The std::string's terminating NUL at text_[size_] ends every scan loop without a bounds
// check; a NUL before it is a format error.
class FieldParser {
public:
    FieldParser(std::string& text, EmptyFields empty_fields)
        : text_(text), s_(text.data()), size_(text.size()), empty_fields_(empty_fields) {}

    FieldArena run() {
        FieldArena arena;
        arena.ends.reserve(field_count_bound(text_));
        ends_ = &arena.ends;
        while (r_ < size_) {
            if (at_line_end()) {
                skip_line_end();  // an empty line is a record without fields
            } else {
                parse_record();
            }
        }
        arena.empty_fields_dropped = dropped_;
        text_.resize(w_);
        arena.bytes = std::move(text_);
        return arena;
    }

private:
    bool at_line_end() const { return s_[r_] == '\r' || s_[r_] == '\n'; }

    void skip_line_end() {
        if (s_[r_] == '\r' && s_[r_ + 1] == '\n') ++r_;
        ++r_;
        ++line_;
    }

    void parse_record() {
        for (;;) {
            parse_field();
            if (s_[r_] == ',') {
                ++r_;  // a field follows, even at the end of the text
                continue;
            }
            if (r_ < size_) skip_line_end();
            return;
        }
    }

    void parse_field() {
        const std::size_t start = w_;
        const std::size_t start_line = line_;
        if (s_[r_] == '"') {
            ++r_;
            copy_quoted();
        }
        // Unquoted text, or whatever follows a closing quote up to the next comma or line end.
        copy_unquoted();
        finish_field(start, start_line);
    }

    // The hot loops work on local copies of the offsets: a store through a char pointer may
    // alias the members, which would force the compiler to reload them on every byte.
    void copy_unquoted() {
        char* const s = s_;
        std::size_t r = r_;
        std::size_t w = w_;
#if defined(__SSE2__)
        // Sixteen bytes at a time while they hold no stop byte. Storing a whole block at
        // w <= r only overwrites bytes that this block has already read.
        const __m128i comma = _mm_set1_epi8(',');
        const __m128i line_feed = _mm_set1_epi8('\n');
        const __m128i carriage_return = _mm_set1_epi8('\r');
        const __m128i nul = _mm_setzero_si128();
        while (size_ - r >= 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + r));
            const __m128i stops = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(block, comma), _mm_cmpeq_epi8(block, line_feed)),
                _mm_or_si128(_mm_cmpeq_epi8(block, carriage_return), _mm_cmpeq_epi8(block, nul)));
            const auto marks = static_cast<unsigned>(_mm_movemask_epi8(stops));
            if (marks != 0) {
                const auto plain = static_cast<std::size_t>(std::countr_zero(marks));
                if (r - w >= 16) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(s + w), block);
                } else {
                    std::memmove(s + w, s + r, plain);
                }
                r += plain;
                w += plain;
                break;
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(s + w), block);
            r += 16;
            w += 16;
        }
        // The loop above ends at a stop byte, or with fewer than sixteen bytes left for this one.
        const bool stopped = size_ - r >= 16;
#else
        const bool stopped = false;
#endif
        if (std::endian::native == std::endian::little && !stopped) {
            // Eight bytes at a time while they hold no stop byte. Storing a whole chunk at
            // w <= r only overwrites bytes that this chunk has already read.
            while (size_ - r >= 8) {
                std::uint64_t chunk;
                std::memcpy(&chunk, s + r, sizeof chunk);
                const std::uint64_t marks = unquoted_stop_marks(chunk);
                if (marks != 0) {
                    const std::size_t plain = static_cast<std::size_t>(std::countr_zero(marks)) / 8;
                    if (r - w >= 8) {
                        std::memcpy(s + w, &chunk, sizeof chunk);
                    } else {
                        for (std::size_t i = 0; i < plain; ++i) s[w + i] = s[r + i];
                    }
                    r += plain;
                    w += plain;
                    break;
                }
                std::memcpy(s + w, &chunk, sizeof chunk);
                r += 8;
                w += 8;
            }
        }
        for (char c = s[r]; !unquoted_stops[static_cast<unsigned char>(c)]; c = s[++r]) {
            s[w++] = c;
        }
        r_ = r;
        w_ = w;
        if (s[r] == '\0') check_end_of_text();
    }

    // Runs to the closing quote, or to the end of the text when the quote is never closed.
    void copy_quoted() {
        for (;;) {
            char* const s = s_;
            std::size_t r = r_;
            std::size_t w = w_;
            for (char c = s[r]; !quoted_stops[static_cast<unsigned char>(c)]; c = s[++r]) {
                s[w++] = c;
            }
            r_ = r;
            w_ = w;
            switch (s[r]) {
                case '"':
                    if (s[r + 1] != '"') {
                        ++r_;
                        return;
                    }
                    s[w_++] = '"';
                    r_ += 2;
                    break;
                case '\r':
                case '\n':
                    skip_line_end();
                    s[w_++] = '\n';
                    break;
                default:
                    check_end_of_text();
                    return;
            }
        }
    }

    void check_end_of_text() const {
        if (r_ != size_) {
            throw FormatError("Line " + std::to_string(line_) + " holds a NUL character");
        }
    }

    void finish_field(std::size_t start, std::size_t start_line) {
        const std::size_t length = w_ - start;
        // A field's code points never outnumber its bytes, so most fields need no count.
        if (length > max_field_chars && count_code_points(s_ + start, length) > max_field_chars) {
            throw FormatError("A field starting on line " + std::to_string(start_line) +
                              " is longer than " + std::to_string(max_field_chars) + " characters");
        }
        if (length == 0 && empty_fields_ == EmptyFields::Drop) {
            ++dropped_;
            return;
        }
        ends_->push_back(w_);
    }

    std::string& text_;
    char* s_;
    std::size_t size_;
    EmptyFields empty_fields_;
    WordEnds* ends_ = nullptr;
    std::size_t r_ = 0;
    std::size_t w_ = 0;
    std::size_t line_ = 1;
    std::size_t dropped_ = 0;
};

bool needs_quotes(std::string_view word) {
    for (char c : word) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
    }
    return false;
}

}  // namespace

FieldArena parse_field_arena(std::string utf8_text, EmptyFields empty_fields) {
    return FieldParser(utf8_text, empty_fields).run();
}

WordList parse_fields(std::string utf8_text) {
    FieldArena arena = parse_field_arena(std::move(utf8_text), EmptyFields::Keep);
    return WordList(std::move(arena.bytes), std::move(arena.ends));
}

void append_record(std::string& out, std::string_view word) {
    if (word.empty()) {
        out += "\"\"\r\n";  // an empty line would read back as no field at all
    } else if (!needs_quotes(word)) {
        out += word;
        out += "\r\n";
    } else {
        out += '"';
        for (char c : word) {
            if (c == '"') out += '"';
            out += c;
        }
        out += "\"\r\n";
    }
}

std::string format_records(const WordList& words) {
    std::string out;
    out.reserve(words.byte_size() + 4 * words.size());
    for (std::string_view word : words) append_record(out, word);
    return out;
}

}  // namespace tessary
