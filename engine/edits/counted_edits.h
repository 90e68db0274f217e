// CountedEdit: what an edit of the stored list does to its counted distinct words, so that
// an edit, undo or redo updates the counts instead of counting the whole list again.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/counting/word_counting.h"
#include "engine/edits/edit_history.h"
#include "engine/support/huge_pages.h"

namespace tessary {

// Distinct words (first-occurrence order) taken out and put in. A word whose count changes is
// taken out and put in again with its new count; a replaced word merges into the new word,
// which stands where the first of the merged words stood.
struct CountedEdit {
    struct Added {
        std::uint32_t index;  // in the list after the edit
        std::string word;
        std::uint64_t count;
    };
    std::vector<std::uint32_t> removed;  // ascending indices in the list before the edit
    std::vector<Added> added;            // ascending by index
};

// The change `step`, just done on the stored list, makes to its counted words; none when the
// step does not fit them (they were not counted from the list it was done on).
std::optional<CountedEdit> counted_edit_of(const CountedWords& counted, const EditStep& step);

// The edit that takes `edit` back; `before` is the counted list it was made on.
CountedEdit inverse_of(const CountedWords& before, const CountedEdit& edit);

// Whether the edit only changes counts: every word stays at its index.
bool changes_counts_only(const CountedWords& before, const CountedEdit& edit);

// Writes the counted words after `edit` to `out`, whose buffers are reused.
void apply_counted_edit(const CountedWords& counted, const CountedEdit& edit, CountedWords& out);

// Edits a list with one entry per counted word (the words themselves, or a form of each) in
// place: the entries at the edit's removed indices go, `added[k]` goes in at the index of the
// edit's k-th added word; one pass when each goes where one went.
void edit_word_list(WordList& words, const CountedEdit& edit,
                    const std::vector<std::string_view>& added);

// The same edit done on `counted` in place, a pass or two over each buffer.
void apply_counted_edit_in_place(CountedWords& counted, const CountedEdit& edit);

// The index after an edit of each word before it, or kDroppedWord. An edit of a few words is
// worked out from its removed and added indices with a few comparisons and no unforeseen
// branch, so a pass over every word runs at memory speed; a larger edit uses a table.
class NewIndex {
public:
    NewIndex(const CountedEdit& edit, std::size_t old_size) {
        if (edit.removed.size() > kFew || edit.added.size() > kFew) {
            table_ = table_of(edit, old_size);
            return;
        }
        removed_count_ = edit.removed.size();
        added_count_ = edit.added.size();
        keeps_every_index_ =
            edit.removed.empty() && (edit.added.empty() || edit.added.front().index >= old_size);
        std::copy(edit.removed.begin(), edit.removed.end(), removed_.begin());
        // Added index a_j is taken when the kept word would land at or after it: with the
        // indices ascending, that is when old - removed_before >= a_j - j.
        for (std::size_t j = 0; j < edit.added.size(); ++j)
            added_[j] = edit.added[j].index - static_cast<std::uint32_t>(j);
    }
    NewIndex(const NewIndex&) = delete;
    NewIndex& operator=(const NewIndex&) = delete;

    std::uint32_t operator()(std::uint32_t old) const {
        if (!table_.empty()) return table_[old];
        if (keeps_every_index_) return old;
        std::uint32_t removed_before = 0;
        bool removed = false;
        for (std::size_t i = 0; i < removed_count_; ++i) {
            removed_before += removed_[i] < old;
            removed |= removed_[i] == old;
        }
        const std::uint32_t kept_rank = old - removed_before;
        std::uint32_t index = kept_rank;
        for (std::size_t j = 0; j < added_count_; ++j) index += added_[j] <= kept_rank;
        return removed ? kDroppedWord : index;
    }

private:
    static constexpr std::size_t kFew = 8;
    // For each index before the edit, the word's index after it, or kDroppedWord.
    static std::vector<std::uint32_t> table_of(const CountedEdit& edit, std::size_t old_size);
    std::array<std::uint32_t, kFew> removed_{};
    std::array<std::uint32_t, kFew> added_{};
    std::size_t removed_count_ = 0;
    std::size_t added_count_ = 0;
    bool keeps_every_index_ = false;
    std::vector<std::uint32_t> table_;
};

// The indices after the edit of the words put in, ascending.
std::vector<std::uint32_t> added_indices(const CountedEdit& edit);

// Calls `f(old_begin, old_end, new_begin)` for each run of words that the edit keeps and that
// stay next to each other, in order: the words [old_begin, old_end) before the edit are the
// words from new_begin on after it.
template <typename F>
void for_each_kept_run(const CountedEdit& edit, std::size_t old_size, F f) {
    std::size_t r = 0;
    std::size_t a = 0;
    std::size_t old = 0;
    std::size_t next_new = 0;
    while (old < old_size) {
        if (r < edit.removed.size() && edit.removed[r] == old) {
            ++r;
            ++old;
            continue;
        }
        while (a < edit.added.size() && edit.added[a].index == next_new) {
            ++a;
            ++next_new;
        }
        std::size_t end = r < edit.removed.size() ? edit.removed[r] : old_size;
        if (a < edit.added.size()) end = std::min(end, old + (edit.added[a].index - next_new));
        f(old, end, next_new);
        next_new += end - old;
        old = end;
    }
}

// A per-word vector after the edit, written to `out` (whose buffer is reused): the kept values
// in order, `value_of(added)` for each word put in.
template <typename T, typename ValueOf>
void splice_values(const std::vector<T>& old, const CountedEdit& edit, ValueOf value_of,
                   std::vector<T>& out) {
    out.clear();
    reserve_huge(out, old.size() - edit.removed.size() + edit.added.size());
    std::size_t a = 0;
    for_each_kept_run(edit, old.size(), [&](std::size_t begin, std::size_t end, std::size_t) {
        while (a < edit.added.size() && edit.added[a].index == out.size())
            out.push_back(value_of(edit.added[a++]));
        out.insert(out.end(), old.begin() + static_cast<std::ptrdiff_t>(begin),
                   old.begin() + static_cast<std::ptrdiff_t>(end));
    });
    while (a < edit.added.size()) out.push_back(value_of(edit.added[a++]));
}

// The same as splice_values, done on `values` in place.
template <typename T, typename ValueOf>
void splice_values_in_place(std::vector<T>& values, const CountedEdit& edit, ValueOf value_of) {
    if (!edit.removed.empty()) {
        // The runs between removed values move down as blocks.
        std::size_t write = edit.removed.front();
        for (std::size_t k = 0; k < edit.removed.size(); ++k) {
            const std::size_t from = edit.removed[k] + 1;
            const std::size_t to =
                k + 1 < edit.removed.size() ? edit.removed[k + 1] : values.size();
            std::move(values.begin() + static_cast<std::ptrdiff_t>(from),
                      values.begin() + static_cast<std::ptrdiff_t>(to),
                      values.begin() + static_cast<std::ptrdiff_t>(write));
            write += to - from;
        }
        values.resize(write);
    }
    // Back to front: the run before which added value k goes moves up by k + 1.
    const std::size_t kept = values.size();
    values.resize(kept + edit.added.size());
    std::size_t run_end = kept;
    for (std::size_t k = edit.added.size(); k-- > 0;) {
        const std::size_t run_begin = edit.added[k].index - k;
        std::move_backward(values.begin() + static_cast<std::ptrdiff_t>(run_begin),
                           values.begin() + static_cast<std::ptrdiff_t>(run_end),
                           values.begin() + static_cast<std::ptrdiff_t>(run_end + k + 1));
        values[edit.added[k].index] = value_of(edit.added[k]);
        run_end = run_begin;
    }
}

// Moves each kept value of the per-word vector `values` to its place after the edit, as
// `transform(value)`, in place; the places of the words put in are left for the caller. The
// runs that move down go first, front to back, then those that move up, back to front, so no
// value is overwritten before it has moved.
template <typename T, typename Transform>
void move_kept_values(std::vector<T>& values, const CountedEdit& edit, Transform transform) {
    const std::size_t old_size = values.size();
    const std::size_t new_size = old_size - edit.removed.size() + edit.added.size();
    struct Run {
        std::size_t begin, end, new_begin;
    };
    std::vector<Run> runs;
    for_each_kept_run(edit, old_size, [&](std::size_t begin, std::size_t end, std::size_t to) {
        runs.push_back({begin, end, to});
    });
    if (new_size > old_size) values.resize(new_size);
    for (const Run& run : runs) {
        if (run.new_begin > run.begin) continue;
        for (std::size_t i = run.begin; i < run.end; ++i)
            values[run.new_begin + (i - run.begin)] = transform(values[i]);
    }
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        if (run->new_begin <= run->begin) continue;
        for (std::size_t i = run->end; i-- > run->begin;)
            values[run->new_begin + (i - run->begin)] = transform(values[i]);
    }
    values.resize(new_size);
}

}  // namespace tessary
