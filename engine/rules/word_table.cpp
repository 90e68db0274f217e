// The word table rules as plain functions: the straightforward road from stored list to rows.
#include "engine/rules/word_table.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "engine/support/byte_scan.h"
#include "engine/unicode/unicode_text.h"
#include "engine/unicode/utf8.h"

namespace tessary {
namespace {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The search of one word; `lowered_search` is the lower-cased search text.
bool passes_search(std::string_view word, const ViewOptions& view,
                   std::string_view lowered_search) {
    // An empty search passes every word, even with match_word on, where the equality test below
    // would drop each word that is not itself empty.
    if (view.search_text.empty()) return true;
    // With match_case the typed text is compared as it stands and lowered_search is never read, so
    // the callers may leave it empty.
    if (view.match_case) {
        return view.match_word ? word == view.search_text : contains(word, view.search_text);
    }
    const std::string lowered = to_lower(word);
    return view.match_word ? lowered == lowered_search : contains(lowered, lowered_search);
}

bool passes_filter(std::string_view word, CategoryFilter filter) {
    switch (filter) {
        case CategoryFilter::All:
            return true;
        case CategoryFilter::Alpha:
            return is_alpha_word(word);
        case CategoryFilter::NonAlpha:
            return !is_alpha_word(word);
    }
    // Reached only when `filter` holds a value outside the enumerators; such a value filters
    // nothing.
    return true;
}

bool passes(std::string_view word, const ViewOptions& view, std::string_view lowered_search) {
    return passes_search(word, view, lowered_search) && passes_filter(word, view.filter);
}

// Narrows a difference of lengths without changing its sign, which a plain cast could flip for a
// value outside the range of int.
int clamp_to_int(long long value) {
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

}  // namespace

std::string_view column_name(SortColumn column) {
    switch (column) {
        case SortColumn::Word:
            return "Word";
        case SortColumn::Length:
            return "Length";
        case SortColumn::Count:
            return "Count";
        case SortColumn::None:
            break;
    }
    return "";
}

// None is not in the list tried, so its empty name gives nullopt, as an unknown name does. The
// match is exact: "word" does not find Word.
std::optional<SortColumn> column_from_name(std::string_view name) {
    for (SortColumn c : {SortColumn::Word, SortColumn::Length, SortColumn::Count}) {
        if (name == column_name(c)) return c;
    }
    return std::nullopt;
}

// With all three switches on, "Don't", "dont" and "42" give the single word "dont": the first is
// lower-cased and stripped, the second repeats it, the third is left empty and dropped.
WordList alter_temp_tessary(const WordList& stored, const AlterOptions& options) {
    // Each step maps or drops single words, so the steps can run word by word in their order.
    WordList working;
    // Holds altered forms, not stored ones, so words that become equal only through the earlier
    // steps count as duplicates. The first occurrence keeps its place.
    std::unordered_set<std::string> seen;
    for (std::string_view word : stored) {
        std::string altered(word);
        if (options.ignore_case) altered = to_lower(altered);
        if (options.remove_non_alpha) {
            // Works on bytes: no byte of a multi-byte UTF-8 character is an ASCII letter, so such
            // a character goes as a whole and "café2" becomes "caf".
            std::erase_if(altered, [](char c) { return !is_ascii_letter(c); });
            if (altered.empty()) continue;
        }
        if (options.remove_duplicates && !seen.insert(altered).second) continue;
        working.push_back(altered);
    }
    return working;
}

// Lower-cases the search text on each call; filter_word_counter does that once for a whole list
// and applies the same test.
bool passes_view(std::string_view word, const ViewOptions& view) {
    const std::string lowered_search = view.match_case ? std::string() : to_lower(view.search_text);
    return passes(word, view, lowered_search);
}

WordCounter filter_word_counter(const WordList& working, const ViewOptions& view) {
    const std::string lowered_search = view.match_case ? std::string() : to_lower(view.search_text);
    WordCounter counter;
    // Maps a word to its index in `counter`. The keys view the words of `working`, not the strings
    // in `counter`, whose characters may move when that vector grows.
    std::unordered_map<std::string_view, std::size_t> position;
    for (std::string_view word : working) {
        if (!passes(word, view, lowered_search)) continue;
        // A new word gets the index of the entry about to be pushed, so entries stand in
        // first-occurrence order: "b", "a", "b" give b with 2, then a with 1.
        auto [it, inserted] = position.try_emplace(word, counter.size());
        if (inserted) {
            counter.push_back({std::string(word), 1});
        } else {
            ++counter[it->second].count;
        }
    }
    return counter;
}

// Negative, zero or positive as `a` sorts before, with or after `b`. Words differing only in case
// give 0, so a stable sort must settle their order.
int cmp_items_words(std::string_view a, std::string_view b) {
    const std::string lower_a = to_lower(a);
    const std::string lower_b = to_lower(b);
    std::size_t pos_a = 0;
    std::size_t pos_b = 0;
    while (pos_a < lower_a.size() && pos_b < lower_b.size()) {
        const char32_t ca = next_code_point(lower_a, pos_a);
        const char32_t cb = next_code_point(lower_b, pos_b);
        if (ca == cb) continue;
        const bool alnum_a = is_alphanumeric(ca);
        const bool alnum_b = is_alphanumeric(cb);
        // The class outweighs the code point: "a_" sorts before "ab" although '_' has the lower
        // code point only by chance; '{' is above 'b' and still comes first.
        if (!alnum_a && alnum_b) return -1;
        if (alnum_a && !alnum_b) return 1;
        return static_cast<int>(ca) - static_cast<int>(cb);
    }
    // One lower-cased word is a prefix of the other, or they are equal, so the shorter goes first:
    // "car" against "cart" gives -1.
    return clamp_to_int(static_cast<long long>(code_point_length(lower_a)) -
                        static_cast<long long>(code_point_length(lower_b)));
}

// Each comparator is a strict ascending "less", and the direction travels separately in
// `descending`. A selected column with SortOrder::None therefore sorts ascending, while column
// None returns the counter in the order it came.
WordCounter sort_word_counter(WordCounter counter, const SortState& sort) {
    const bool descending = sort.sorting_order == SortOrder::Desc;
    switch (sort.selected_col) {
        case SortColumn::Word:
            return get_sorted_counter(
                std::move(counter),
                [](const WordCount& a, const WordCount& b) {
                    return cmp_items_words(a.word, b.word) < 0;
                },
                descending);
        case SortColumn::Length:
            return get_sorted_counter(
                std::move(counter),
                [](const WordCount& a, const WordCount& b) {
                    return code_point_length(a.word) < code_point_length(b.word);
                },
                descending);
        case SortColumn::Count:
            return get_sorted_counter(
                std::move(counter),
                [](const WordCount& a, const WordCount& b) { return a.count < b.count; },
                descending);
        case SortColumn::None:
            break;
    }
    return counter;
}

// The rows view the strings inside `counter`, so it must outlive them and stay unmodified while
// they are in use.
std::vector<WordRow> rows_of(const WordCounter& counter) {
    std::vector<WordRow> rows;
    rows.reserve(counter.size());
    for (const WordCount& pair : counter) {
        rows.push_back({pair.word, code_point_length(pair.word), pair.count});
    }
    return rows;
}

Totals totals_of(const WordCounter& counter) {
    Totals totals;
    totals.unique_words = counter.size();
    for (const WordCount& pair : counter) totals.total_words += pair.count;
    return totals;
}

// Repeated clicks on one column alternate Asc, Desc, Asc; another column starts at Asc. If the
// clicked column is already selected with order None, the result is Desc.
SortStep sort_step(const SortState& current, SortColumn clicked) {
    SortStep step;
    step.previous_col = current.selected_col;
    const bool same_column = current.selected_col == clicked;
    step.state.sorting_order = (!same_column || current.sorting_order == SortOrder::Desc)
                                   ? SortOrder::Asc
                                   : SortOrder::Desc;
    step.state.selected_col = clicked;
    return step;
}

WordList append_word(const WordList& stored, std::string_view word) {
    WordList edited = stored;
    edited.push_back(word);
    return edited;
}

// Drops every entry equal to `word` byte for byte, so removing "the" keeps "The". A word that is
// not there leaves an equal copy.
WordList remove_word(const WordList& stored, std::string_view word) {
    WordList edited;
    edited.reserve(stored.size(), stored.byte_size());
    for (std::string_view entry : stored) {
        if (entry != word) edited.push_back(entry);
    }
    return edited;
}

// Every exact occurrence is replaced in its own place, so the number of entries and their order
// stay. If `new_word` is already in the list, the entries are not merged, and an empty `new_word`
// leaves empty entries rather than removing them.
WordList replace_word(const WordList& stored, std::string_view old_word,
                      std::string_view new_word) {
    WordList edited;
    edited.reserve(stored.size(), stored.byte_size());
    for (std::string_view entry : stored) edited.push_back(entry == old_word ? new_word : entry);
    return edited;
}

}  // namespace tessary
