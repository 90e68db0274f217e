// Similar words: the findings of "Same Letters" and "One Slip Apart" over a word table, each
// with its keep word, and the replacements that merge them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/edits/edit_history.h"

namespace tessary {

class WordTable;

enum class SimilarKind {
    SameLetters,  // the words of one letter key (letter_key.h), a group of two or more
    OneSlip,      // two words one slip apart (slip_pairs.h), a pair
};

// The findings of one kind, as rows of the table they were found in. A finding's words are
// its keep word (the highest count; on a tie the first in the Word order, then by code point)
// and then the others in the Word order. Findings come by total count, descending, then by
// their words in the Word order.
struct SimilarFindings {
    std::vector<std::uint32_t> rows;  // every finding's rows, one finding after another
    // Finding i holds rows[starts[i], starts[i + 1]). Pairs need no starts: without them,
    // finding i holds rows[2i, 2i + 2).
    std::vector<std::size_t> starts;
    std::size_t distinct_words = 0;  // rows that are in some finding

    std::size_t size() const noexcept {
        return starts.empty() ? rows.size() / 2 : starts.size() - 1;
    }
    bool empty() const noexcept { return size() == 0; }
    std::span<const std::uint32_t> words_of(std::size_t finding) const noexcept {
        if (starts.empty()) return {rows.data() + 2 * finding, 2};
        return {rows.data() + starts[finding], starts[finding + 1] - starts[finding]};
    }
};

// The sum of the counts of a finding's words.
std::uint64_t finding_total(const WordTable& table, const SimilarFindings& findings,
                            std::size_t finding);

struct SimilarSearch {
    unsigned threads = 1;
    std::size_t slip_pass_entries = std::size_t{2} << 20;  // see SlipSearch::pass_entries
    const std::atomic<bool>* stale = nullptr;              // when set, the search gives up early
};

// The threads worth using for a table of `rows` distinct words: two when the cores allow.
unsigned similar_threads(std::size_t rows);

// The findings of `kind` among the table's rows. Empty when `stale` was set during the search.
SimilarFindings find_similar_words(const WordTable& table, SimilarKind kind,
                                   const SimilarSearch& search = {});

// The merge of the chosen findings: every word of each becomes its keep word, the row
// keep_rows[i] for chosen[i]. A word in several chosen findings follows the first of them, and
// a keep word that another chosen finding replaces passes its words on to that finding's keep
// word, so that after the merge each chosen finding has one word left.
std::vector<Replacement> merge_replacements(const WordTable& table, const SimilarFindings& findings,
                                            std::span<const std::size_t> chosen,
                                            std::span<const std::uint32_t> keep_rows);

}  // namespace tessary
