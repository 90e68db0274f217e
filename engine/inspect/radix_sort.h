// An LSD radix sort of 64-bit values, sixteen bits a pass, for the Inspect tools' large sorts.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace tessary {

// Sorts `values` ascending by their bits [low_bit, 64); the order of values equal in those bits
// is kept. Passes over digits in which every value is zero are skipped. Uses a second buffer
// of the same size.
inline void radix_sort(std::vector<std::uint64_t>& values, int low_bit = 0) {
    std::uint64_t any = 0;
    for (const std::uint64_t v : values) any |= v;
    const int top = std::bit_width(any);
    std::vector<std::uint64_t> other(values.size());
    std::vector<std::size_t> starts(65537);
    for (int shift = low_bit; shift < top; shift += 16) {
        std::fill(starts.begin(), starts.end(), 0);
        for (const std::uint64_t v : values) ++starts[((v >> shift) & 0xFFFF) + 1];
        for (std::size_t d = 1; d < starts.size(); ++d) starts[d] += starts[d - 1];
        for (const std::uint64_t v : values) other[starts[(v >> shift) & 0xFFFF]++] = v;
        values.swap(other);
    }
}

}  // namespace tessary
