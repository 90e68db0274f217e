// WordTableCache: the display refresh's computation, reusing every stage that has not changed.
// Both roads through it (the open and the edit), where each rule lives and what checks this
// fast road against the plain rules are mapped in engine/README.md.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/counting/word_counting.h"
#include "engine/edits/edit_history.h"
#include "engine/rules/table_types.h"
#include "engine/stored/word_list.h"
#include "engine/unicode/unicode_text.h"

namespace tessary {

// A finished word counter in display order: row i shows counted->words[order[i]]. The order
// of a table without search or filter is shared with the cache, not copied.
class WordTable {
public:
    using Order = std::vector<std::uint32_t>;

    WordTable() = default;
    WordTable(std::shared_ptr<const CountedWords> counted, std::shared_ptr<const Order> order,
              Totals totals)
        : counted_(std::move(counted)), order_(std::move(order)), totals_(totals) {}

    std::size_t row_count() const noexcept { return order_ ? order_->size() : 0; }
    WordRow row(std::size_t i) const noexcept {
        const std::string_view w = word(i);
        return {w, code_point_length(w), counted_->counts[(*order_)[i]]};
    }
    std::string_view word(std::size_t i) const noexcept { return counted_->words[(*order_)[i]]; }
    // Row i's count alone, without the length that row() works out.
    std::uint64_t count(std::size_t i) const noexcept { return counted_->counts[(*order_)[i]]; }
    // Row i's place among the table's distinct words in first-occurrence order.
    std::uint32_t first_occurrence(std::size_t i) const noexcept { return (*order_)[i]; }
    // Hints that row i will be read soon. A walk over many rows in display order jumps around
    // the distinct words; prefetching rows some way ahead overlaps those cache misses.
    void prefetch_row(std::size_t i) const noexcept {
        const std::uint32_t k = (*order_)[i];
        counted_->words.prefetch_bounds(k);
        __builtin_prefetch(&counted_->counts[k]);
    }
    const Totals& totals() const noexcept { return totals_; }
    // The bytes of the rows' words, estimated at the mean size of the words they are drawn
    // from (without a walk over the rows, for the memory estimates of the tools).
    std::uint64_t estimated_word_bytes() const noexcept {
        if (!counted_ || counted_->words.size() == 0) return 0;
        const double mean = static_cast<double>(counted_->words.byte_size()) /
                            static_cast<double>(counted_->words.size());
        return static_cast<std::uint64_t>(std::llround(mean * static_cast<double>(row_count())));
    }
    WordCounter to_counter() const;  // for tests and tools

private:
    std::shared_ptr<const CountedWords> counted_;
    std::shared_ptr<const Order> order_;
    Totals totals_;
};

// Gives exactly what the plain functions of word_table.h give, but keeps the counted distinct
// words of the working list, their sort orders and search helpers between calls, so a search
// keystroke on ten million words is one pass over the distinct words.
class WordTableCache {
public:
    WordTableCache();
    ~WordTableCache();
    WordTableCache(const WordTableCache&) = delete;
    WordTableCache& operator=(const WordTableCache&) = delete;

    // The stored list is identified by its pointer: a list edited in place is announced
    // through stored_edited, any other change hands in a new list. The cache does not keep the
    // stored list alive; a null list counts as an empty one.
    WordTable refresh(const std::shared_ptr<const WordList>& stored, const AlterOptions& alter,
                      const ViewOptions& view, const SortState& sort);

    // The stored list of the last refresh was edited in place by `step`, or taken back by it
    // when `undone`. The next refresh must hand in the same list.
    void stored_edited(const EditStep& step, bool undone);

    // Builds what the first search or filter of the last refresh's working list needs (its
    // lower-cased words and letter flags) unless built already. A refresh builds them when it
    // needs them; calling this while the user has not typed yet keeps the first keystroke
    // fast without making the refresh that shows a new list wait for them.
    void prepare_search();

    // The working list of the last refresh (what a save writes); null before the first. With
    // no alteration option on it is the stored list itself; otherwise it is built on the first
    // call after a change and kept.
    std::shared_ptr<const WordList> working_list() const;

    // The number of words of that working list, without building it; 0 before the first refresh.
    std::size_t working_size() const;

    // The distinct words of the stored list of the last refresh with their counts, in
    // first-occurrence order, whatever the alteration, search or filter; null before the first
    // refresh. Holding it makes the next edit copy them rather than edit them in place: hold it
    // only while working.
    std::shared_ptr<const CountedWords> stored_counted() const;

    // Changes with every change of the stored list that the cache has seen: a new list
    // counted, an edit or an undo announced; never with the alteration, search, filter or sort.
    // A tool that follows the stored list compares it with the value it last worked from.
    std::uint64_t stored_generation() const noexcept;

private:
    // stored_edited for `step` without the steps after it.
    void stored_edited_alone(const EditStep& step, bool undone);

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tessary
