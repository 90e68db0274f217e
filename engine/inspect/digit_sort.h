// Sorting by a 16-bit digit first, then each digit's run on its own: in place on one thread, so
// that a sort of millions needs no second buffer, and through one on several, the runs shared
// among the threads.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/support/huge_pages.h"
#include "engine/support/parallel_tasks.h"

namespace tessary {

inline constexpr std::size_t kDigitRuns = 65536;

// Sorts each run [starts[d], starts[d + 1]) of `values` by `less` on `parts` threads, each
// taking whole runs that hold about as many values as the others'.
template <typename T, typename Less>
void sort_runs(std::vector<T>& values, const std::vector<std::size_t>& starts, Less less,
               std::size_t parts) {
    const std::vector<std::size_t> bounds = bucket_bounds(starts, parts);
    run_tasks(parts, [&](std::size_t p) {
        for (std::size_t d = bounds[p]; d < bounds[p + 1]; ++d) {
            std::sort(values.begin() + static_cast<std::ptrdiff_t>(starts[d]),
                      values.begin() + static_cast<std::ptrdiff_t>(starts[d + 1]), less);
        }
    });
}

// The runs' starts from each part's counts of its digits, and in counts[p][d] where part p's
// values of digit d go.
inline std::vector<std::size_t> place_parts(std::vector<std::vector<std::size_t>>& counts) {
    std::vector<std::size_t> starts(kDigitRuns + 1, 0);
    std::size_t at = 0;
    for (std::size_t d = 0; d < kDigitRuns; ++d) {
        starts[d] = at;
        for (std::vector<std::size_t>& part : counts) at += std::exchange(part[d], at);
    }
    starts[kDigitRuns] = at;
    return starts;
}

// Several threads: each part counts its values' digits, then moves them into a second buffer
// at their places, runs after runs.
template <typename T, typename Digit, typename Less>
void sort_by_digit_in_parts(std::vector<T>& values, Digit digit, Less less, std::size_t parts) {
    const std::size_t n = values.size();
    std::vector<std::vector<std::size_t>> counts(parts);
    run_tasks(parts, [&](std::size_t p) {
        counts[p].assign(kDigitRuns, 0);
        for (std::size_t i = n * p / parts; i < n * (p + 1) / parts; ++i)
            ++counts[p][digit(values[i])];
    });
    const std::vector<std::size_t> starts = place_parts(counts);
    std::vector<T> sorted = populated_vector<std::vector<T>>(n, static_cast<unsigned>(parts));
    run_tasks(parts, [&](std::size_t p) {
        std::vector<std::size_t>& next = counts[p];
        for (std::size_t i = n * p / parts; i < n * (p + 1) / parts; ++i)
            sorted[next[digit(values[i])]++] = values[i];
    });
    std::vector<T>().swap(values);
    sort_runs(sorted, starts, less, parts);
    values.swap(sorted);
}

// Sorts `values` by `less`, where digit(v) (below 65536) never decreases along that order, on
// `threads` threads.
template <typename T, typename Digit, typename Less>
void sort_by_digit(std::vector<T>& values, Digit digit, Less less, unsigned threads) {
    const std::size_t parts = std::max(1u, threads);
    if (parts > 1) return sort_by_digit_in_parts(values, digit, less, parts);
    std::vector<std::size_t> next(kDigitRuns + 1, 0);
    for (const T& v : values) ++next[digit(v) + 1];
    for (std::size_t d = 1; d < next.size(); ++d) next[d] += next[d - 1];
    const std::vector<std::size_t> starts = next;  // starts[d + 1] is where run d ends
    // Each value is swapped into its run; a run is done once its cursor reaches its end.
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
    sort_runs(values, starts, less, 1);
}

// Sorts 64-bit values ascending, the digit being their highest sixteen bits in use.
inline void sort_values(std::vector<std::uint64_t>& values, unsigned threads = 1) {
    std::uint64_t any = 0;
    for (const std::uint64_t v : values) any |= v;
    const int shift = std::max(0, static_cast<int>(std::bit_width(any)) - 16);
    sort_by_digit(
        values, [shift](std::uint64_t v) { return static_cast<std::size_t>(v >> shift); },
        [](std::uint64_t a, std::uint64_t b) { return a < b; }, threads);
}

}  // namespace tessary
