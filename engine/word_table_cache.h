// WordTableCache: the display refresh's computation, reusing every stage that has not changed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/word_list.h"
#include "engine/word_table.h"

namespace tessary {

// The distinct words of a working list in first-occurrence order, with their counts.
struct CountedWords {
    WordList words;
    std::vector<std::uint64_t> counts;
    std::vector<std::uint32_t> lengths;  // code points
};

// A finished word counter in display order: row i shows counted->words[order[i]].
class WordTable {
public:
    WordTable() = default;
    WordTable(std::shared_ptr<const CountedWords> counted, std::vector<std::uint32_t> order,
              Totals totals)
        : counted_(std::move(counted)), order_(std::move(order)), totals_(totals) {}

    std::size_t row_count() const noexcept { return order_.size(); }
    WordRow row(std::size_t i) const noexcept {
        const std::uint32_t k = order_[i];
        return {counted_->words[k], counted_->lengths[k], counted_->counts[k]};
    }
    const Totals& totals() const noexcept { return totals_; }
    WordCounter to_counter() const;  // for tests and tools

private:
    std::shared_ptr<const CountedWords> counted_;
    std::vector<std::uint32_t> order_;
    Totals totals_;
};

// Gives exactly what the plain functions of word_table.h give, but keeps the working list,
// its counted distinct words, their sort keys and each sort order between calls, so a search
// keystroke on ten million words is one pass over the distinct words.
class WordTableCache {
public:
    WordTableCache();
    ~WordTableCache();
    WordTableCache(const WordTableCache&) = delete;
    WordTableCache& operator=(const WordTableCache&) = delete;

    // The stored list is identified by its pointer: an edit must hand in a new list.
    WordTable refresh(const std::shared_ptr<const WordList>& stored, const AlterOptions& alter,
                      const ViewOptions& view, const SortState& sort);

    // The working list of the last refresh (what a save writes); null before the first.
    std::shared_ptr<const WordList> working_list() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tessary
