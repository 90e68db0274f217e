// CountedEdit: the distinct words an edit touches, found by one pass over the distinct words.
#include "engine/edits/counted_edits.h"

#include <algorithm>
#include <string_view>

#include "engine/stored/word_matcher.h"

namespace tessary {
namespace {

// The index of each wanted word (all different) among the distinct words, or kDroppedWord.
std::vector<std::uint32_t> find_distinct(const WordList& words,
                                         const std::vector<std::string_view>& wanted) {
    std::vector<std::uint32_t> found(wanted.size(), kDroppedWord);
    for_each_match(words, WordMatcher(wanted),
                   [&](std::size_t k, std::string_view, std::uint32_t i) {
                       found[i] = static_cast<std::uint32_t>(k);
                   });
    return found;
}

std::optional<CountedEdit> append_edit(const CountedWords& counted, const std::string& word) {
    const std::uint32_t k = find_distinct(counted.words, {word})[0];
    CountedEdit edit;
    if (k == kDroppedWord) {
        edit.added.push_back({static_cast<std::uint32_t>(counted.words.size()), word, 1});
    } else {
        edit.removed.push_back(k);
        edit.added.push_back({k, word, counted.counts[k] + 1});
    }
    return edit;
}

// Every entry of the step's old words was taken out or rewritten: they all drop out, and with
// a replace the new word takes their entries and the place of the first of them (or its own).
std::optional<CountedEdit> remove_or_replace_edit(const CountedWords& counted,
                                                  const EditStep& step) {
    std::vector<std::string_view> wanted(step.old_words.begin(), step.old_words.end());
    const bool replace = step.kind == EditStep::Kind::Replace;
    if (replace) wanted.push_back(step.word);
    std::vector<std::uint32_t> found = find_distinct(counted.words, wanted);
    std::uint64_t old_entries = 0;
    for (std::size_t i = 0; i < step.old_words.size(); ++i) {
        if (found[i] == kDroppedWord) return std::nullopt;
        old_entries += counted.counts[found[i]];
    }
    if (old_entries != step.positions.size()) return std::nullopt;
    if (replace && found.back() == kDroppedWord) found.pop_back();
    std::sort(found.begin(), found.end());
    CountedEdit edit;
    if (replace) {
        std::uint64_t merged = 0;
        for (std::uint32_t k : found) merged += counted.counts[k];
        edit.added.push_back({found.front(), step.word, merged});
    }
    edit.removed = std::move(found);
    return edit;
}

}  // namespace

std::optional<CountedEdit> counted_edit_of(const CountedWords& counted, const EditStep& step) {
    if (step.kind == EditStep::Kind::Append) return append_edit(counted, step.word);
    return remove_or_replace_edit(counted, step);
}

CountedEdit inverse_of(const CountedWords& before, const CountedEdit& edit) {
    CountedEdit inverse;
    inverse.removed = added_indices(edit);
    inverse.added.reserve(edit.removed.size());
    for (std::uint32_t k : edit.removed)
        inverse.added.push_back({k, std::string(before.words[k]), before.counts[k]});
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
