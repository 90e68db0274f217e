// Similar words: the findings of "Same Letters" and "One Slip Apart" over a word table, each
// with its keep word, and the replacements that merge them.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/edits/edit_history.h"
#include "engine/stored/word_list.h"

namespace tessary {

class ReferenceWords;
class WordTable;

enum class SimilarKind {
    SameLetters,  // the words of one letter key (letter_key.h), a group of two or more
    OneSlip,      // two words one slip apart (slip_pairs.h), a pair
};

// The words of one finding, as table rows: a view of the findings, or the two rows of a pair.
class FindingWords {
public:
    FindingWords(const std::uint32_t* rows, std::size_t size) noexcept : rows_(rows), size_(size) {}
    FindingWords(std::uint32_t first, std::uint32_t second) noexcept
        : pair_{first, second}, size_(2) {}

    std::size_t size() const noexcept { return size_; }
    const std::uint32_t* begin() const noexcept { return rows_ ? rows_ : pair_.data(); }
    const std::uint32_t* end() const noexcept { return begin() + size_; }
    std::uint32_t operator[](std::size_t i) const noexcept { return begin()[i]; }

private:
    const std::uint32_t* rows_ = nullptr;  // null: the words are pair_
    std::array<std::uint32_t, 2> pair_{};
    std::size_t size_ = 0;
};

// The findings of one kind, as rows of the table they were found in. A finding's words are
// its keep word and then the others in the Word order. The keep word is the word of highest
// count among those the reference has, when the search was given a reference that has any of
// them, else among all; on a tie the first in the Word order (whose ties go by first
// occurrence). Findings come by total count, descending, then by their words in that order.
struct SimilarFindings {
    // Groups: finding i holds rows[starts[i], starts[i + 1]).
    std::vector<std::uint32_t> rows;
    std::vector<std::size_t> starts;
    // Pairs, when there are no starts: finding i is (keep row << 32 | other row) in pairs[i],
    // eight bytes a pair, for there may be millions.
    std::vector<std::uint64_t> pairs;
    std::size_t distinct_words = 0;  // rows that are in some finding
    // With a reference: 1 for each row in some finding that the reference has, by table row.
    std::vector<std::uint8_t> in_reference;

    bool found_in_reference(std::uint32_t row) const noexcept {
        return row < in_reference.size() && in_reference[row] != 0;
    }

    std::size_t size() const noexcept { return starts.empty() ? pairs.size() : starts.size() - 1; }
    bool empty() const noexcept { return size() == 0; }
    FindingWords words_of(std::size_t finding) const noexcept {
        if (starts.empty()) {
            const std::uint64_t pair = pairs[finding];
            return {static_cast<std::uint32_t>(pair >> 32), static_cast<std::uint32_t>(pair)};
        }
        return {rows.data() + starts[finding], starts[finding + 1] - starts[finding]};
    }
};

// The sum of the counts of a finding's words.
std::uint64_t finding_total(const WordTable& table, const SimilarFindings& findings,
                            std::size_t finding);

struct SimilarSearch {
    unsigned threads = 1;
    std::size_t min_length = 1;    // words of fewer code points take part in no finding
    bool skip_case_pairs = false;  // One Slip Apart: no pair of words equal once lower-cased
    const ReferenceWords* reference = nullptr;  // when set, the keep words it has come first
    std::size_t slip_pass_entries = std::size_t{8} << 20;  // see SlipSearch::pass_entries
    const std::atomic<bool>* stale = nullptr;              // when set, the search gives up early
};

// The threads worth using for a table of `rows` distinct words, as the part policy allows
// (work_threads(): the cores the program is given).
unsigned similar_threads(std::size_t rows);

// What the search of `kind` over the table needs (memory_budget.h).
std::uint64_t similar_words_memory_estimate(const WordTable& table, SimilarKind kind) noexcept;

// The findings of `kind` among the table's rows. Empty when `stale` was set during the search.
// Throws NotEnoughMemory, before it starts, when its estimate does not fit.
SimilarFindings find_similar_words(const WordTable& table, SimilarKind kind,
                                   const SimilarSearch& search = {});

// Finds the findings that hold a word containing a text, as the search box matches without
// Match Case: both lower-cased in full. The words are lower-cased once, when it is made, so
// that each search is one pass over them and one over the findings.
class FindingSearch {
public:
    // `table` and `findings` must outlive it.
    FindingSearch(const WordTable& table, const SimilarFindings& findings);

    struct Found {
        std::vector<std::uint32_t> findings;  // ascending
        std::size_t distinct_words = 0;       // rows in them
    };
    // The findings that hold a word containing `text`; every finding for an empty text.
    Found find(std::string_view text, unsigned threads = 1) const;

private:
    const SimilarFindings& findings_;
    std::vector<std::uint32_t> index_of_;  // by table row: its word's place in lowered_
    WordList lowered_;                     // the words of the rows in some finding, lower-cased
};

// The merge of the chosen findings: every word of each becomes its keep word, the row
// keep_rows[i] for chosen[i]. A word in several chosen findings follows the first of them, and
// a keep word that another chosen finding replaces passes its words on to that finding's keep
// word, so that after the merge each chosen finding has one word left.
std::vector<Replacement> merge_replacements(const WordTable& table, const SimilarFindings& findings,
                                            std::span<const std::size_t> chosen,
                                            std::span<const std::uint32_t> keep_rows);

}  // namespace tessary
