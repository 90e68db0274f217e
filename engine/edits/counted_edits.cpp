// CountedEdit: the distinct words an edit touches, found by one pass over the distinct words.
#include "engine/edits/counted_edits.h"

#include <algorithm>
#include <string_view>

#include "engine/stored/word_matcher.h"
#include "engine/support/parallel_tasks.h"
#include "engine/support/probe_table.h"
#include "engine/support/word_hash.h"

namespace tessary {
namespace {

// The index of each wanted word among the distinct words, or kDroppedWord; a word wanted twice
// is found as its first. Few wanted words rule most distinct words out by their size, in one
// scan. Many that are `all_different` are put in a probe table in parts at once, and the
// distinct words looked up in parts: each is found by one part only.
std::vector<std::uint32_t> find_distinct(const WordList& words,
                                         const std::vector<std::string_view>& wanted,
                                         bool all_different) {
    std::vector<std::uint32_t> found(wanted.size(), kDroppedWord);
    constexpr std::size_t kManyWanted = 1024;
    constexpr std::size_t kWordsPerPart = std::size_t{1} << 15;
    if (wanted.size() < kManyWanted || !all_different) {
        for_each_match(words, WordMatcher(wanted),
                       [&](std::size_t k, std::string_view, std::uint32_t i) {
                           found[i] = static_cast<std::uint32_t>(k);
                       });
        return found;
    }
    const std::size_t table_parts = parts_for(wanted.size(), kWordsPerPart);
    ProbeTable<> table(wanted.size(), static_cast<unsigned>(table_parts));
    const std::vector<std::size_t> wanted_bounds = block_bounds(wanted.size(), table_parts, 64);
    run_tasks(table_parts, [&](std::size_t p) {
        for (std::size_t i = wanted_bounds[p]; i < wanted_bounds[p + 1]; ++i)
            table.insert_new_shared(hash_word(wanted[i]), static_cast<std::uint32_t>(i + 1));
    });
    const std::size_t parts = parts_for(words.size(), kWordsPerPart);
    const std::vector<std::size_t> bounds = block_bounds(words.size(), parts, 64);
    run_tasks(parts, [&](std::size_t p) {
        words.for_each_between(bounds[p], bounds[p + 1], [&](std::size_t k, std::string_view word) {
            const std::uint32_t entry =
                table.find(hash_word(word), [&](std::uint32_t e) { return wanted[e - 1] == word; });
            if (entry != ProbeTable<>::kEmpty) found[entry - 1] = static_cast<std::uint32_t>(k);
        });
    });
    return found;
}

// Each distinct appended word gains its entries: a word already counted keeps its index with a
// higher count, a new one is counted after the others in the order it was first appended.
CountedEdit append_edit(const CountedWords& counted, const WordList& appended) {
    std::vector<std::string_view> distinct;
    std::vector<std::uint64_t> entries;
    {
        std::vector<std::string_view> all(appended.begin(), appended.end());
        const WordMatcher matcher(all);  // finds a word appended twice as its first
        for (std::size_t i = 0; i < all.size(); ++i) {
            const std::uint32_t first = matcher.find(all[i]);
            if (first == i) {
                distinct.push_back(all[i]);
                entries.push_back(0);
            }
        }
        const WordMatcher distinct_matcher(distinct);
        for (std::string_view word : all) ++entries[distinct_matcher.find(word)];
    }
    const std::vector<std::uint32_t> found = find_distinct(counted.words, distinct, true);
    CountedEdit edit;
    auto next_new = static_cast<std::uint32_t>(counted.words.size());
    for (std::size_t j = 0; j < distinct.size(); ++j) {
        if (found[j] == kDroppedWord) {
            edit.added.push_back({next_new++, std::string(distinct[j]), entries[j]});
        } else {
            edit.removed.push_back(found[j]);
            edit.added.push_back(
                {found[j], std::string(distinct[j]), counted.counts[found[j]] + entries[j]});
        }
    }
    std::sort(edit.removed.begin(), edit.removed.end());
    std::sort(
        edit.added.begin(), edit.added.end(),
        [](const CountedEdit::Added& a, const CountedEdit::Added& b) { return a.index < b.index; });
    return edit;
}

// The new words of a replace step that `found` (the indices of the step's old words, then of
// its new words, among the counted words) locates: each distinct new word that was written
// goes in with its entries merged, and its own old index, if it had one and kept its entries,
// joins `edit.removed`.
void add_new_words(const CountedWords& counted, const EditStep& step,
                   const std::vector<std::uint32_t>& found, CountedEdit& edit) {
    const std::size_t old_count = step.old_words.size();
    const std::vector<std::string_view> new_words(step.new_words.begin(), step.new_words.end());
    const WordMatcher same_word(new_words);  // a new word given twice is one group
    struct Group {
        std::uint64_t count = 0;
        std::uint32_t first = kDroppedWord;  // the smallest old index of its words
        bool written = false;
    };
    std::vector<Group> groups(new_words.size());
    const auto join = [](Group& g, std::uint32_t index) { g.first = std::min(g.first, index); };
    std::vector<bool> old_seen(old_count, false);
    for (std::size_t i = 0; i < step.positions.size(); ++i) {
        const std::uint32_t o = step.old_word_of.empty() ? 0 : step.old_word_of[i];
        const std::uint32_t n = step.new_word_of.empty() ? 0 : step.new_word_of[i];
        Group& g = groups[same_word.find(new_words[n])];
        g.written = true;
        ++g.count;
        if (!old_seen[o]) {
            old_seen[o] = true;
            join(g, found[o]);
        }
    }
    std::vector<std::uint32_t> rewritten(edit.removed.begin(), edit.removed.end());
    std::sort(rewritten.begin(), rewritten.end());
    for (std::size_t t = 0; t < new_words.size(); ++t) {
        Group& g = groups[t];
        const std::uint32_t own = found[old_count + t];
        if (!g.written || own == kDroppedWord ||
            std::binary_search(rewritten.begin(), rewritten.end(), own))
            continue;
        g.count += counted.counts[own];
        join(g, own);
        edit.removed.push_back(own);
    }
    std::vector<std::uint32_t> removed = edit.removed;
    std::sort(removed.begin(), removed.end());
    std::vector<std::size_t> order;  // the written groups by where they stand
    for (std::size_t t = 0; t < new_words.size(); ++t)
        if (groups[t].written) order.push_back(t);
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return groups[a].first < groups[b].first; });
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        const Group& g = groups[order[rank]];
        const auto removed_before = static_cast<std::uint32_t>(
            std::lower_bound(removed.begin(), removed.end(), g.first) - removed.begin());
        edit.added.push_back({g.first - removed_before + static_cast<std::uint32_t>(rank),
                              std::string(new_words[order[rank]]), g.count});
    }
}

// Every entry of the step's old words was taken out or rewritten: they all drop out. With a
// replace, each new word takes the entries written with it, plus its own when it was counted
// and is not itself rewritten, and stands where the first of those words stood.
std::optional<CountedEdit> remove_or_replace_edit(const CountedWords& counted,
                                                  const EditStep& step) {
    const std::size_t old_count = step.old_words.size();
    std::vector<std::string_view> wanted(step.old_words.begin(), step.old_words.end());
    const bool replace = step.kind == EditStep::Kind::Replace;
    if (replace) wanted.insert(wanted.end(), step.new_words.begin(), step.new_words.end());
    // A step's old words are each once; a replace's new words may repeat them.
    const std::vector<std::uint32_t> found = find_distinct(counted.words, wanted, !replace);
    std::uint64_t old_entries = 0;
    for (std::size_t i = 0; i < old_count; ++i) {
        if (found[i] == kDroppedWord) return std::nullopt;
        old_entries += counted.counts[found[i]];
    }
    if (old_entries != step.positions.size()) return std::nullopt;
    CountedEdit edit;
    edit.removed.assign(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(old_count));
    if (replace) add_new_words(counted, step, found, edit);
    std::sort(edit.removed.begin(), edit.removed.end());
    return edit;
}

}  // namespace

std::optional<CountedEdit> counted_edit_of(const CountedWords& counted, const EditStep& step) {
    if (step.kind == EditStep::Kind::Append) return append_edit(counted, step.new_words);
    return remove_or_replace_edit(counted, step);
}

CountedEdit inverse_of(const CountedWords& before, const CountedEdit& edit) {
    CountedEdit inverse;
    inverse.removed = added_indices(edit);
    // The words of a large edit are copied in parts at once.
    constexpr std::size_t kWordsPerPart = std::size_t{1} << 14;
    const std::size_t n = edit.removed.size();
    inverse.added.resize(n);
    const std::size_t parts = parts_for(n, kWordsPerPart);
    const std::vector<std::size_t> bounds = block_bounds(n, parts, 64);
    run_tasks(parts, [&](std::size_t p) {
        for (std::size_t i = bounds[p]; i < bounds[p + 1]; ++i) {
            const std::uint32_t k = edit.removed[i];
            inverse.added[i] = {k, std::string(before.words[k]), before.counts[k]};
        }
    });
    return inverse;
}

bool changes_counts_only(const CountedWords& before, const CountedEdit& edit) {
    if (edit.removed.size() != edit.added.size()) return false;
    for (std::size_t i = 0; i < edit.removed.size(); ++i) {
        const std::uint32_t k = edit.removed[i];
        if (edit.added[i].index != k || before.words[k] != edit.added[i].word) return false;
    }
    return true;
}

namespace {

std::vector<std::string_view> added_words(const CountedEdit& edit) {
    std::vector<std::string_view> words;
    words.reserve(edit.added.size());
    for (const CountedEdit::Added& added : edit.added) words.push_back(added.word);
    return words;
}

}  // namespace

void edit_word_list(WordList& words, const CountedEdit& edit,
                    const std::vector<std::string_view>& added) {
    std::vector<std::size_t> positions;
    positions.reserve(edit.added.size());
    for (const CountedEdit::Added& a : edit.added) positions.push_back(a.index);
    if (std::equal(edit.removed.begin(), edit.removed.end(), positions.begin(), positions.end())) {
        words.replace(positions, added);  // each word put in where one was taken out
    } else {
        words.erase(std::vector<std::size_t>(edit.removed.begin(), edit.removed.end()));
        words.insert(positions, added);
    }
}

void apply_counted_edit(const CountedWords& counted, const CountedEdit& edit, CountedWords& out) {
    splice_values(
        counted.counts, edit, [](const CountedEdit::Added& added) { return added.count; },
        out.counts);
    if (changes_counts_only(counted, edit)) {
        out.words = counted.words;
        return;
    }
    const std::vector<std::string_view> words = added_words(edit);
    std::size_t added_bytes = 0;
    for (std::string_view word : words) added_bytes += word.size();
    // Room for the words put in first, so that the copy is the only one.
    out.words.reserve(counted.words.size() + words.size(), counted.words.byte_size() + added_bytes);
    out.words = counted.words;
    edit_word_list(out.words, edit, words);
}

void apply_counted_edit_in_place(CountedWords& counted, const CountedEdit& edit) {
    const bool counts_only = changes_counts_only(counted, edit);
    splice_values_in_place(counted.counts, edit,
                           [](const CountedEdit::Added& added) { return added.count; });
    if (!counts_only) edit_word_list(counted.words, edit, added_words(edit));
}

std::vector<std::uint32_t> NewIndex::table_of(const CountedEdit& edit, std::size_t old_size) {
    std::vector<std::uint32_t> table;
    reserve_huge(table, old_size);
    table.assign(old_size, kDroppedWord);
    for_each_kept_run(edit, old_size, [&](std::size_t begin, std::size_t end, std::size_t to) {
        for (std::size_t i = begin; i < end; ++i)
            table[i] = static_cast<std::uint32_t>(to + (i - begin));
    });
    return table;
}

std::vector<std::uint32_t> added_indices(const CountedEdit& edit) {
    std::vector<std::uint32_t> indices;
    indices.reserve(edit.added.size());
    for (const CountedEdit::Added& added : edit.added) indices.push_back(added.index);
    return indices;
}

}  // namespace tessary
