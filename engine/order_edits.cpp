// Orders after an edit: the kept words renumbered in one pass, the added ones merged in.
#include "engine/order_edits.h"

#include <algorithm>
#include <utility>

#include "engine/huge_pages.h"
#include "engine/unicode_text.h"
#include "engine/word_sort_key.h"

namespace tessary {
namespace {

// The kept words of an old order under their new indices, each with whether its key equals
// that of the kept word before it: so when every key between them in the old order did.
AscendingOrder kept_words(const std::vector<std::uint32_t>& old, const TieFlags& ties,
                          const NewIndex& new_index, std::size_t kept_count) {
    AscendingOrder kept;
    reserve_huge(kept.order, kept_count);
    kept.order.resize(kept_count);
    kept.tied_with_previous.resize(kept_count);
    std::uint32_t* const out = kept.order.data();
    std::size_t written = 0;
    bool tied_since_kept = true;
    for (std::size_t i = 0; i < old.size(); ++i) {
        tied_since_kept = tied_since_kept && ties[i];
        const std::uint32_t k = new_index(old[i]);
        if (k == kDroppedWord) continue;
        if (tied_since_kept && written > 0) kept.tied_with_previous[written] = true;
        out[written++] = k;
        tied_since_kept = true;
    }
    kept.order.resize(written);
    kept.tied_with_previous.resize(written);
    return kept;
}

// Merges the added words into the kept ones by (key, index); a tie next to an added word is
// found by comparing keys.
template <typename KeyOf>
AscendingOrder merge_added(const std::vector<std::uint32_t>& kept, const TieFlags& ties,
                           const std::vector<std::uint32_t>& added, KeyOf key_of) {
    using Key = decltype(key_of(std::uint32_t{}));
    std::vector<std::pair<Key, std::uint32_t>> entries;
    entries.reserve(added.size());
    for (std::uint32_t k : added) entries.emplace_back(key_of(k), k);
    std::sort(entries.begin(), entries.end());
    const auto kept_before = [&](std::uint32_t k, const std::pair<Key, std::uint32_t>& entry) {
        const Key key = key_of(k);
        return key < entry.first || (key == entry.first && k < entry.second);
    };
    // Where each added word goes among the kept ones.
    std::vector<std::size_t> slots;
    slots.reserve(entries.size());
    auto from = kept.begin();
    for (const auto& entry : entries) {
        from = std::lower_bound(from, kept.end(), entry, kept_before);
        slots.push_back(static_cast<std::size_t>(from - kept.begin()));
    }

    AscendingOrder merged;
    const std::size_t n = kept.size() + entries.size();
    reserve_huge(merged.order, n);
    merged.order.resize(n);
    merged.tied_with_previous = ties;  // the kept words' ties, shifted below
    merged.tied_with_previous.resize(n);
    // Back to front, so each kept run moves up by the added words before it.
    std::size_t run_end = kept.size();
    for (std::size_t a = entries.size(); a-- > 0;) {
        const std::size_t slot = slots[a];
        std::copy_backward(kept.begin() + static_cast<std::ptrdiff_t>(slot),
                           kept.begin() + static_cast<std::ptrdiff_t>(run_end),
                           merged.order.begin() + static_cast<std::ptrdiff_t>(run_end + a + 1));
        std::copy_backward(
            ties.begin() + static_cast<std::ptrdiff_t>(slot),
            ties.begin() + static_cast<std::ptrdiff_t>(run_end),
            merged.tied_with_previous.begin() + static_cast<std::ptrdiff_t>(run_end + a + 1));
        merged.order[slot + a] = entries[a].second;
        run_end = slot;
    }
    std::copy(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(run_end),
              merged.order.begin());
    // The ties on both sides of each added word, by comparing keys.
    const auto tie_at = [&](std::size_t i) {
        merged.tied_with_previous[i] =
            i > 0 && key_of(merged.order[i]) == key_of(merged.order[i - 1]);
    };
    for (std::size_t a = 0; a < entries.size(); ++a) {
        const std::size_t i = slots[a] + a;
        tie_at(i);
        if (i + 1 < n) tie_at(i + 1);
    }
    return merged;
}

// Whether every word before the edit keeps its index: the edit only adds words after them.
bool keeps_every_index(const CountedEdit& edit, std::size_t old_size) {
    return edit.removed.empty() && (edit.added.empty() || edit.added.front().index >= old_size);
}

template <typename KeyOf>
AscendingOrder reorder(const std::vector<std::uint32_t>& old, const TieFlags& old_ties,
                       const CountedEdit& edit, KeyOf key_of) {
    const std::vector<std::uint32_t> added = added_indices(edit);
    if (keeps_every_index(edit, old.size())) return merge_added(old, old_ties, added, key_of);
    AscendingOrder kept =
        kept_words(old, old_ties, NewIndex(edit, old.size()), old.size() - edit.removed.size());
    if (added.empty()) return kept;
    return merge_added(kept.order, kept.tied_with_previous, added, key_of);
}

}  // namespace

AscendingOrder reorder_after_edit(const std::vector<std::uint32_t>& old, const TieFlags& old_ties,
                                  const CountedEdit& edit, SortColumn column,
                                  const CountedWords& counted) {
    switch (column) {
        case SortColumn::Word:
            return reorder(old, old_ties, edit,
                           [&](std::uint32_t k) { return word_sort_key(counted.words[k]); });
        case SortColumn::Length:
            return reorder(old, old_ties, edit, [&](std::uint32_t k) {
                return static_cast<std::uint64_t>(code_point_length(counted.words[k]));
            });
        default:
            return reorder(old, old_ties, edit, [&](std::uint32_t k) { return counted.counts[k]; });
    }
}

}  // namespace tessary
