// Stable orders of counted distinct words by Word, Length or Count, in both directions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/counting/word_counting.h"

namespace tessary {

// Per position of an order, 1 when its key equals the previous one's. A byte each, so that an
// edit moves runs of them as blocks.
using TieFlags = std::vector<std::uint8_t>;

// An ascending order (ties by index) and, per position, whether its key equals the previous one.
struct AscendingOrder {
    std::vector<std::uint32_t> order;
    TieFlags tied_with_previous;
};

// 0, 1, ..., n - 1: the first-occurrence order.
std::vector<std::uint32_t> identity_order(std::size_t n);

// By the word comparison, through precomputed sort keys; a large list in parts at once.
AscendingOrder order_by_word(const CountedWords& counted);

// The same in `parts` parts, which build the keys of runs of words and share out the buckets
// of the first key byte; every number of parts gives the same order.
AscendingOrder order_by_word(const CountedWords& counted, std::size_t parts);

// The Word order of lower-cased words, from the Word order of the words they came from: the
// comparison lower-cases anyway, so a word and its lower-cased form have the same key, and two
// different lower-cased words never tie. `altered_index` maps each source word to its
// lower-cased word (see count_altered); `count` is the number of lower-cased words.
AscendingOrder lowered_word_order(const std::vector<std::uint32_t>& source_order,
                                  const std::vector<std::uint32_t>& altered_index,
                                  std::size_t count);

// By a number per word, with a stable radix sort.
AscendingOrder order_by_value(const std::vector<std::uint64_t>& values);
AscendingOrder order_by_value(const std::vector<std::uint32_t>& values);

// The stable descending order: groups of equal keys reversed, each group kept by index.
std::vector<std::uint32_t> descending_from(const std::vector<std::uint32_t>& ascending,
                                           const TieFlags& tied_with_previous);

}  // namespace tessary
