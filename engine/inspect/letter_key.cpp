// The "Same Letters" key: an ASCII fast path, ICU's NFKD and general categories otherwise.
#include "engine/inspect/letter_key.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

#include "engine/unicode/unicode_text.h"
#include "engine/unicode/utf8.h"

namespace tessary {
namespace {

// Per ASCII byte: its lower-case form when it is a letter or a digit, else 0 (left out).
constexpr std::array<char, 128> kAsciiKeyBytes = [] {
    std::array<char, 128> bytes{};
    for (int c = '0'; c <= '9'; ++c) bytes[c] = static_cast<char>(c);
    // Both cases of a letter map to the lower-case one: for c = 'c' the second index is 'C', so
    // bytes['C'] and bytes['c'] both hold 'c'.
    for (int c = 'a'; c <= 'z'; ++c) bytes[c] = bytes[c - 'a' + 'A'] = static_cast<char>(c);
    return bytes;
}();

// The key of an ASCII word, false (with `out` as it was) at the first other byte.
bool append_ascii_key(std::string_view word, std::string& out) {
    const std::size_t start = out.size();
    // An ASCII key is never longer than its word, so room for the whole word is enough and the
    // loop can write through a bare pointer.
    out.resize(start + word.size());
    char* at = out.data() + start;
    for (const char byte : word) {
        const auto c = static_cast<unsigned char>(byte);
        if (c >= 0x80) {
            // Drops the part of the key already written, so that append_letter_key can start the
            // word again on the Unicode path without doubling its first letters.
            out.resize(start);
            return false;
        }
        *at = kAsciiKeyBytes[c];
        // Moves on only past a kept byte; the 0 of one left out is overwritten by the next. "a-B1"
        // ends as "ab1", with `at` three bytes past the start.
        at += *at != 0;
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
    return true;
}

void to_utf16(std::string_view utf8, std::u16string& out) {
    out.clear();
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = next_code_point(utf8, pos);
        if (c < 0x10000) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            // Above U+FFFF a character takes a surrogate pair: U+1F600 becomes D83D DE00.
            out.push_back(static_cast<char16_t>(U16_LEAD(c)));
            out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        }
    }
}

const UNormalizer2* nfkd() {
    // Fetched once, on first use; if that throws, the next call tries again. ICU owns the
    // instance, so it is not freed here.
    static const UNormalizer2* const instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        const UNormalizer2* normalizer = unorm2_getNFKDInstance(&status);
        if (U_FAILURE(status))
            throw std::runtime_error(std::string("NFKD: ") + u_errorName(status));
        return normalizer;
    }();
    return instance;
}

void decompose(const std::u16string& text, std::u16string& out) {
    // Keeps even eighteenfold growth within the int32_t lengths that ICU takes and returns.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 18))
        throw std::length_error("letter key: word too long");
    // NFKD grows a character to at most 18 code units.
    out.resize(std::max<std::size_t>(text.size() * 4, 16));
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length =
            unorm2_normalize(nfkd(), text.data(), static_cast<int32_t>(text.size()), out.data(),
                             static_cast<int32_t>(out.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            // On overflow ICU still reports the full length needed, so the second pass fits.
            // U+FDFA alone needs 18 units against the 16 reserved at first.
            out.resize(static_cast<std::size_t>(length));
            continue;
        }
        if (U_FAILURE(status))
            throw std::runtime_error(std::string("NFKD: ") + u_errorName(status));
        out.resize(static_cast<std::size_t>(length));
        return;
    }
}

void append_letters_and_digits(const std::u16string& text, std::string& out) {
    constexpr uint32_t kept = U_GC_L_MASK | U_GC_ND_MASK;
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        // Advances `i` by one unit, or by two for a surrogate pair, hence the loop header without
        // a step.
        U16_NEXT(text.data(), i, length, c);
        if ((U_GET_GC_MASK(c) & kept) != 0) append_utf8(static_cast<char32_t>(c), out);
    }
}

}  // namespace

void append_letter_key(std::string_view word, std::string& out, LetterKeyScratch& scratch) {
    if (append_ascii_key(word, out)) return;
    // append_lower adds to its output, so the previous word must be cleared; the other two buffers
    // are overwritten by the functions that fill them.
    scratch.lower.clear();
    append_lower(word, scratch.lower);
    to_utf16(scratch.lower, scratch.utf16);
    decompose(scratch.utf16, scratch.decomposed);
    append_letters_and_digits(scratch.decomposed, out);
}

std::string letter_key(std::string_view word) {
    std::string out;
    LetterKeyScratch scratch;
    append_letter_key(word, out, scratch);
    return out;
}

}  // namespace tessary
