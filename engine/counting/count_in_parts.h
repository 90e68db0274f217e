// Counting a large list in parts on several threads, with exactly the result of one thread.
#pragma once

#include <optional>

#include "engine/counting/word_counting.h"

namespace tessary {

// Whether count_in_parts can count `words`: it keeps positions and counts in 32 bits.
bool fits_count_in_parts(const WordList& words) noexcept;

// The distinct words of `words` in first-occurrence order with their counts, counted in
// `parts` parts. The list is read in rounds of `round_words` words (0: as many as suit the
// list's size); in each, every part hashes its stretch and hands the words to shards by their
// hashes, and the shards count them, so that no thread reads the whole list. Nothing when a
// shard's records would pass 4 GiB: the caller then counts on one thread.
std::optional<CountedWords> count_in_parts(const WordList& words, unsigned parts,
                                           std::size_t round_words = 0);

}  // namespace tessary
