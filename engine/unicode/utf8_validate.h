// Strict UTF-8 validation: a vectorised pass over whole blocks and its scalar twin.
#pragma once

#include <cstddef>
#include <string_view>

namespace tessary {

// The offset of the first byte that does not start a well-formed UTF-8 sequence (overlong
// forms, surrogates, code points above U+10FFFF and truncated sequences are ill-formed), or
// npos. Sixteen bytes at a time with SSE2 where the compiler targets it, byte by byte
// elsewhere; the answer is the same.
std::size_t find_invalid_utf8_fast(std::string_view bytes) noexcept;

// The same answer, one sequence at a time: the reference for the vectorised pass, and the
// pass that pins down where a block it rejected goes wrong.
std::size_t find_invalid_utf8_scalar(std::string_view bytes) noexcept;

}  // namespace tessary
