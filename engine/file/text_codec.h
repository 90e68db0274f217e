// Conversion between the platform's default text encoding and the engine's UTF-8.
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tessary {

// Thrown when bytes are not valid in the encoding (reading) or a character cannot be
// represented in it (writing).
class EncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thrown when no converter exists for a codeset name.
class UnsupportedCodesetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The codeset of the current locale (nl_langinfo(CODESET)), as the program sets it up with
// setlocale(LC_ALL, ""); the "C"/"POSIX" locale's ASCII codeset counts as UTF-8.
std::string platform_codeset();

// True for the names of UTF-8 and of plain ASCII, which is read and written as UTF-8.
bool is_utf8_codeset(std::string_view codeset);

// Strict UTF-8 validation: overlong forms, surrogates, code points above U+10FFFF and
// truncated sequences are invalid.
bool is_valid_utf8(std::string_view bytes) noexcept;

// The offset of the first byte that does not start a valid UTF-8 sequence, or npos.
std::size_t find_invalid_utf8(std::string_view bytes) noexcept;

// The same, checking the parts of the text between the offsets `splits_from` (increasing;
// each moved on past continuation bytes, those at or beyond the end ignored) at once on the
// pool's threads.
std::size_t find_invalid_utf8_in_parts(std::string_view bytes,
                                       std::span<const std::size_t> splits_from);

// Decodes `bytes` from `codeset` into UTF-8, stopping at the first invalid byte with an
// EncodingError. For a UTF-8 codeset the bytes are validated and moved through unchanged.
// Throws UnsupportedCodesetError for a codeset without a converter.
std::string decode_to_utf8(std::string bytes, std::string_view codeset);

// Encodes UTF-8 `text` into `codeset`; a character the codeset cannot represent, or `text`
// that is not valid UTF-8, is an EncodingError. Throws UnsupportedCodesetError for a codeset
// without a converter.
std::string encode_from_utf8(std::string text, std::string_view codeset);

}  // namespace tessary
