// The word table rules: alterations, search, category filter, counting, ordering, totals,
// the sort step and the edits of the stored list. Plain functions on values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/rules/table_types.h"
#include "engine/stored/word_list.h"

namespace tessary {

// Heading names "Word", "Length", "Count" and back.
std::string_view column_name(SortColumn column);
std::optional<SortColumn> column_from_name(std::string_view name);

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

#include "engine/rules/word_table_sort.inl"
