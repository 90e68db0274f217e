// The option and value types of the word table: the alteration switches, the search and filter,
// the sort state, and what a table hands out (rows, totals, word counts). Both roads take them
// from here: the plain rules (word_table.h) and the fast road (counting, orders, edits, cache).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
    // No word is changed or dropped (Remove Duplicates alone, or no switch): each distinct
    // word stands for itself among the altered ones.
    bool keeps_every_word() const noexcept { return !ignore_case && !remove_non_alpha; }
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

}  // namespace tessary
