// The pairs of the "One Slip Apart" finding: distinct words at restricted Damerau-Levenshtein
// distance 1 in code points, found through an index of their one-character deletions.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tessary {

class WordTable;

// True when one code point inserted, deleted or replaced, or two adjacent ones swapped, makes
// `a` into `b` (valid UTF-8). Equal words are not one slip apart.
bool one_slip_apart(std::string_view a, std::string_view b) noexcept;

// True when `a` and `b` are equal after full lower-casing, as Ignore Case folds them.
bool equal_lower_cased(std::string_view a, std::string_view b);

struct SlipSearch {
    unsigned threads = 1;
    std::size_t min_length = 1;    // rows whose words have fewer code points take no part
    bool skip_case_pairs = false;  // leaves out pairs whose words are equal once lower-cased
    // At most this many index entries (8 bytes each, some ten per word) are held at once; a
    // larger index is built and searched in passes over ranges of its hashes, each pass hashing
    // every word again.
    std::size_t pass_entries = std::size_t{8} << 20;
    const std::atomic<bool>* stale = nullptr;  // when set, the search gives up early
};

// Every pair of table rows whose words are one slip apart, as (lower row << 32 | higher row),
// ascending, each once: the same for any number of threads. Empty when `stale` was set during
// the search.
std::vector<std::uint64_t> find_slip_pairs(const WordTable& table, const SlipSearch& search);

// The same among the table rows `rows` only (ascending, distinct), the pairs still given as
// table rows.
std::vector<std::uint64_t> find_slip_pairs(const WordTable& table,
                                           std::span<const std::uint32_t> rows,
                                           const SlipSearch& search);

}  // namespace tessary
