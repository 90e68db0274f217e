// Sorting 64-bit values in place: one radix pass on the highest sixteen bits in use, then each
// bucket on its own, so that a sort of millions needs no second buffer.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace tessary {

inline void sort_in_place(std::vector<std::uint64_t>& values) {
    std::uint64_t any = 0;
    for (const std::uint64_t v : values) any |= v;
    const int shift = std::max(0, static_cast<int>(std::bit_width(any)) - 16);
    const auto digit = [shift](std::uint64_t v) { return static_cast<std::size_t>(v >> shift); };
    std::vector<std::size_t> next(65537, 0);
    for (const std::uint64_t v : values) ++next[digit(v) + 1];
    for (std::size_t d = 1; d < next.size(); ++d) next[d] += next[d - 1];
    const std::vector<std::size_t> starts = next;  // starts[d + 1] is where bucket d ends
    // Each value is swapped into its bucket; a bucket is done once its cursor reaches its end.
    for (std::size_t d = 0; d + 1 < starts.size(); ++d) {
        while (next[d] < starts[d + 1]) {
            const std::size_t to = digit(values[next[d]]);
            if (to == d) {
                ++next[d];
            } else {
                std::swap(values[next[d]], values[next[to]++]);
            }
        }
    }
    for (std::size_t d = 0; d + 1 < starts.size(); ++d) {
        std::sort(values.begin() + static_cast<std::ptrdiff_t>(starts[d]),
                  values.begin() + static_cast<std::ptrdiff_t>(starts[d + 1]));
    }
}

}  // namespace tessary
