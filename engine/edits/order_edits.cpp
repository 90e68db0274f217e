// Orders after an edit: the kept words renumbered in one pass, the added ones merged in.
#include "engine/edits/order_edits.h"

#include <algorithm>
#include <utility>

#include "engine/orders/word_sort_key.h"
#include "engine/support/huge_pages.h"
#include "engine/unicode/unicode_text.h"

namespace tessary {
namespace {

// The kept words of an old order under their new indices, each with whether its key equals
// that of the kept word before it: so when every key between them in the old order did. `out`
// may hold `old` and `ties` themselves: each entry is read before any write reaches it.
void kept_words(const std::vector<std::uint32_t>& old, const TieFlags& ties,
                const NewIndex& new_index, AscendingOrder& out) {
    reserve_huge(out.order, old.size());
    out.order.resize(old.size());
    out.tied_with_previous.resize(old.size());
    std::uint32_t* const order = out.order.data();
    std::uint8_t* const tied = out.tied_with_previous.data();
    std::size_t written = 0;
    bool tied_since_kept = true;
    for (std::size_t i = 0; i < old.size(); ++i) {
        tied_since_kept = tied_since_kept && ties[i] != 0;
        const std::uint32_t k = new_index(old[i]);
        if (k == kDroppedWord) continue;
        tied[written] = tied_since_kept && written > 0;
        order[written++] = k;
        tied_since_kept = true;
    }
    out.order.resize(written);
    out.tied_with_previous.resize(written);
}

// Merges the added words into the kept ones of `order` by (key, index), in place; a tie next
// to an added word is found by comparing keys.
template <typename KeyOf>
void merge_added(AscendingOrder& order, const std::vector<std::uint32_t>& added, KeyOf key_of) {
    if (added.empty()) return;
    using Key = decltype(key_of(std::uint32_t{}));
    std::vector<std::pair<Key, std::uint32_t>> entries;
    entries.reserve(added.size());
    for (std::uint32_t k : added) entries.emplace_back(key_of(k), k);
    std::sort(entries.begin(), entries.end());
    std::vector<std::uint32_t>& words = order.order;
    TieFlags& ties = order.tied_with_previous;
    const auto kept_before = [&](std::uint32_t k, const std::pair<Key, std::uint32_t>& entry) {
        const Key key = key_of(k);
        return key < entry.first || (key == entry.first && k < entry.second);
    };
    // Where each added word goes among the kept ones.
    std::vector<std::size_t> slots;
    slots.reserve(entries.size());
    auto from = words.begin();
    for (const auto& entry : entries) {
        from = std::lower_bound(from, words.end(), entry, kept_before);
        slots.push_back(static_cast<std::size_t>(from - words.begin()));
    }
    const std::size_t kept = words.size();
    const std::size_t n = kept + entries.size();
    reserve_huge(words, n);
    words.resize(n);
    ties.resize(n);
    // Back to front, so each kept run moves up by the added words before it without
    // overwriting what is still to move.
    std::size_t run_end = kept;
    for (std::size_t a = entries.size(); a-- > 0;) {
        const auto slot = static_cast<std::ptrdiff_t>(slots[a]);
        const auto end = static_cast<std::ptrdiff_t>(run_end);
        const auto to = static_cast<std::ptrdiff_t>(run_end + a + 1);
        std::copy_backward(words.begin() + slot, words.begin() + end, words.begin() + to);
        std::copy_backward(ties.begin() + slot, ties.begin() + end, ties.begin() + to);
        words[slots[a] + a] = entries[a].second;
        run_end = slots[a];
    }
    // The ties on both sides of each added word, by comparing keys.
    const auto tie_at = [&](std::size_t i) {
        ties[i] = i > 0 && key_of(words[i]) == key_of(words[i - 1]);
    };
    for (std::size_t a = 0; a < entries.size(); ++a) {
        const std::size_t i = slots[a] + a;
        tie_at(i);
        if (i + 1 < n) tie_at(i + 1);
    }
}

// Whether every word before the edit keeps its index: the edit only adds words after them.
bool keeps_every_index(const CountedEdit& edit, std::size_t old_size) {
    return edit.removed.empty() && (edit.added.empty() || edit.added.front().index >= old_size);
}

template <typename KeyOf>
void reorder(const std::vector<std::uint32_t>& old, const TieFlags& old_ties,
             const CountedEdit& edit, KeyOf key_of, AscendingOrder& out) {
    if (keeps_every_index(edit, old.size())) {
        if (&out.order != &old) {
            reserve_huge(out.order, old.size() + edit.added.size());
            out.order.assign(old.begin(), old.end());
            out.tied_with_previous.assign(old_ties.begin(), old_ties.end());
        }
    } else {
        kept_words(old, old_ties, NewIndex(edit, old.size()), out);
    }
    merge_added(out, added_indices(edit), key_of);
}

}  // namespace

void reorder_after_edit(const std::vector<std::uint32_t>& old, const TieFlags& old_ties,
                        const CountedEdit& edit, SortColumn column, const CountedWords& counted,
                        AscendingOrder& out) {
    switch (column) {
        case SortColumn::Word:
            return reorder(
                old, old_ties, edit,
                [&](std::uint32_t k) { return word_sort_key(counted.words[k]); }, out);
        case SortColumn::Length:
            return reorder(
                old, old_ties, edit,
                [&](std::uint32_t k) {
                    return static_cast<std::uint64_t>(code_point_length(counted.words[k]));
                },
                out);
        default:
            return reorder(
                old, old_ties, edit, [&](std::uint32_t k) { return counted.counts[k]; }, out);
    }
}

}  // namespace tessary
