// The word table rules: alterations, search, category filter, counting, ordering, totals,
// the sort step and the edits of the stored list. Plain functions on values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/word_list.h"

namespace tessary {

// The alteration switches. The fast paths that depend on which switches are on ask these
// predicates, so a new switch has one place to say which of them it breaks.
struct AlterOptions {
    bool ignore_case = false;
    bool remove_non_alpha = false;
    bool remove_duplicates = false;
    friend bool operator==(const AlterOptions&, const AlterOptions&) = default;

    // No switch on: the working list is the stored list itself.
    bool none() const noexcept { return *this == AlterOptions{}; }
    // Words are only lower-cased, one for one (duplicates aside): no word is dropped, and a word
    // sorts where its lower-cased form does, since the word comparison lower-cases anyway.
    bool lower_case_only() const noexcept { return ignore_case && !remove_non_alpha; }
};

enum class CategoryFilter { All, Alpha, NonAlpha };

struct ViewOptions {
    std::string search_text;  // exactly as typed
    bool match_case = false;
    bool match_word = false;
    CategoryFilter filter = CategoryFilter::All;
    friend bool operator==(const ViewOptions&, const ViewOptions&) = default;
};

enum class SortColumn { None, Word, Length, Count };
enum class SortOrder { None, Asc, Desc };

struct SortState {
    SortColumn selected_col = SortColumn::None;
    SortOrder sorting_order = SortOrder::None;
    friend bool operator==(const SortState&, const SortState&) = default;
};

// Heading names "Word", "Length", "Count" and back.
std::string_view column_name(SortColumn column);
std::optional<SortColumn> column_from_name(std::string_view name);

struct WordCount {
    std::string word;
    std::uint64_t count = 0;
    friend bool operator==(const WordCount&, const WordCount&) = default;
};
using WordCounter = std::vector<WordCount>;

struct WordRow {
    std::string_view word;
    std::uint64_t length = 0;  // code points
    std::uint64_t count = 0;
};

struct Totals {
    std::uint64_t unique_words = 0;
    std::uint64_t total_words = 0;
    friend bool operator==(const Totals&, const Totals&) = default;
};

// Working list from the stored list. Remove Duplicates keeps each word's first occurrence.
WordList alter_temp_tessary(const WordList& stored, const AlterOptions& options);

// Whether one word passes the search and the category filter.
bool passes_view(std::string_view word, const ViewOptions& view);

// Search, category filter and counting, in first-occurrence order.
WordCounter filter_word_counter(const WordList& working, const ViewOptions& view);

// Word comparison: negative puts a first, positive b, zero means equal.
int cmp_items_words(std::string_view a, std::string_view b);

// Stable sort of the pairs by `less`, ascending or descending (ties keep their order).
template <typename Less>
WordCounter get_sorted_counter(WordCounter counter, Less less, bool descending);

// Ordering by the sort state.
WordCounter sort_word_counter(WordCounter counter, const SortState& sort);

std::vector<WordRow> rows_of(const WordCounter& counter);
Totals totals_of(const WordCounter& counter);

// The sort step of a heading click: the new state and the column selected before.
struct SortStep {
    SortState state;
    SortColumn previous_col = SortColumn::None;
};
SortStep sort_step(const SortState& current, SortColumn clicked);

// Edits of the stored list.
WordList append_word(const WordList& stored, std::string_view word);
WordList remove_word(const WordList& stored, std::string_view word);
WordList replace_word(const WordList& stored, std::string_view old_word, std::string_view new_word);

}  // namespace tessary

#include "engine/word_table_sort.inl"
