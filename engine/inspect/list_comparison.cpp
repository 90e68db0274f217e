// The comparison of two lists' distinct words through one hash table over the reference's
// words (or their lower-cased forms), and the edits that act on it.
#include "engine/inspect/list_comparison.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/file/text_codec.h"
#include "engine/support/huge_pages.h"
#include "engine/support/parallel_tasks.h"
#include "engine/support/word_hash.h"
#include "engine/unicode/unicode_text.h"

namespace tessary {
namespace {

// The words of `counted` in buffers of exactly their size: the counting reserves room for a whole
// list's growth, which a reference that is never edited does not need.
CountedWords compacted(CountedWords counted) {
    CountedWords tight;
    std::string bytes;
    bytes.reserve(counted.words.byte_size());
    WordEnds ends;
    ends.reserve(counted.words.size());
    for (std::string_view word : counted.words) {
        bytes.append(word);
        ends.push_back(bytes.size());
    }
    tight.words = WordList(std::move(bytes), std::move(ends));
    tight.counts.assign(counted.counts.begin(), counted.counts.end());
    return tight;
}

// The reference's keys in an open-addressing table of indices, at most half full; equal keys
// (spellings that lower-case alike) share the index of the first of them, their group.
class KeyTable {
public:
    explicit KeyTable(const WordList& keys) : keys_(keys) {
        std::size_t capacity = 16;
        while (capacity < keys.size() * 2) capacity *= 2;
        slots_.assign(capacity, 0);
        group_.resize(keys.size());
        for (std::size_t j = 0; j < keys.size(); ++j) group_[j] = insert(keys[j], j);
    }

    static constexpr std::uint32_t kMissing = std::numeric_limits<std::uint32_t>::max();

    std::uint32_t group_of(std::size_t j) const noexcept { return group_[j]; }

    void prefetch(std::uint64_t hash) const noexcept { __builtin_prefetch(&slots_[hash & mask()]); }

    // Fetches where the key in the first slot probed for `hash` lies, once that slot arrived.
    void prefetch_key_bounds(std::uint64_t hash) const noexcept {
        const std::uint32_t slot = slots_[hash & mask()];
        if (slot != 0) keys_.prefetch_bounds(slot - 1);
    }

    // Fetches that key's bytes, once its bounds arrived.
    void prefetch_key(std::uint64_t hash) const noexcept {
        const std::uint32_t slot = slots_[hash & mask()];
        if (slot != 0) __builtin_prefetch(keys_[slot - 1].data());
    }

    // The group of `key`, or kMissing.
    std::uint32_t find(std::string_view key, std::uint64_t hash) const noexcept {
        for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
            const std::uint32_t slot = slots_[i];
            if (slot == 0) return kMissing;
            if (keys_[slot - 1] == key) return slot - 1;
        }
    }

private:
    std::size_t mask() const noexcept { return slots_.size() - 1; }

    std::uint32_t insert(std::string_view key, std::size_t j) {
        for (std::size_t i = hash_word(key) & mask();; i = (i + 1) & mask()) {
            const std::uint32_t slot = slots_[i];
            if (slot == 0) {
                slots_[i] = static_cast<std::uint32_t>(j + 1);
                return static_cast<std::uint32_t>(j);
            }
            if (keys_[slot - 1] == key) return slot - 1;
        }
    }

    const WordList& keys_;
    std::vector<std::uint32_t> slots_;  // key index + 1; 0 is empty
    std::vector<std::uint32_t> group_;
};

// The words of `side` whose flag equals `wanted`, in order, with their counts.
ComparedPart part_of(const CountedWords& side, const std::vector<std::uint8_t>& flags,
                     std::uint8_t wanted) {
    std::size_t words = 0;
    std::size_t bytes = 0;
    for (std::size_t k = 0; k < flags.size(); ++k) {
        if (flags[k] != wanted) continue;
        ++words;
        bytes += side.words[k].size();
    }
    ComparedPart part;
    std::string arena;
    arena.reserve(bytes);
    WordEnds ends;
    ends.reserve(words);
    part.words.counts.reserve(words);
    for (std::size_t k = 0; k < flags.size(); ++k) {
        if (flags[k] != wanted) continue;
        arena.append(side.words[k]);
        ends.push_back(arena.size());
        part.words.counts.push_back(side.counts[k]);
        part.occurrences += side.counts[k];
    }
    part.words.words = WordList(std::move(arena), std::move(ends));
    return part;
}

// For each word of `here_keys`, whether the table holds it (1) or not (0); marks the groups
// found in `group_found`. False when `stop` was set on the way.
bool find_here_words(const WordList& here_keys, const KeyTable& table,
                     std::vector<std::uint8_t>& found, std::vector<std::uint8_t>& group_found,
                     const std::atomic<bool>* stop) {
    // Lookups in batches whose slots are fetched first, so their cache misses overlap.
    constexpr std::size_t kBatch = 64;
    constexpr std::size_t kStopCheck = std::size_t{1} << 16;
    std::array<std::uint64_t, kBatch> hashes;
    found.assign(here_keys.size(), 0);
    for (std::size_t begin = 0; begin < here_keys.size(); begin += kBatch) {
        if (stop != nullptr && begin % kStopCheck == 0 && stop->load()) return false;
        const std::size_t n = std::min(kBatch, here_keys.size() - begin);
        for (std::size_t j = 0; j < n; ++j) {
            hashes[j] = hash_word(here_keys[begin + j]);
            table.prefetch(hashes[j]);
        }
        for (std::size_t j = 0; j < n; ++j) {
            const std::uint32_t group = table.find(here_keys[begin + j], hashes[j]);
            if (group == KeyTable::kMissing) continue;
            found[begin + j] = 1;
            group_found[group] = 1;
        }
    }
    return true;
}

// Finds the entries of list[begin, end) that are keys of `table`: their positions, and which
// key each is. The lookups go in batches whose slots, then the bounds and bytes of the words in
// them, are fetched before any comparison, so the cache misses of a batch overlap: with a
// million words the table is far larger than the cache.
void find_entries(const WordList& list, std::size_t begin, std::size_t end, const KeyTable& table,
                  std::vector<std::size_t>& positions, std::vector<std::uint32_t>& keys) {
    constexpr std::size_t kBatch = 64;
    std::array<std::uint64_t, kBatch> hashes;
    for (std::size_t first = begin; first < end; first += kBatch) {
        const std::size_t n = std::min(kBatch, end - first);
        for (std::size_t j = 0; j < n; ++j) {
            hashes[j] = hash_word(list[first + j]);
            table.prefetch(hashes[j]);
        }
        for (std::size_t j = 0; j < n; ++j) table.prefetch_key_bounds(hashes[j]);
        for (std::size_t j = 0; j < n; ++j) table.prefetch_key(hashes[j]);
        for (std::size_t j = 0; j < n; ++j) {
            const std::uint32_t w = table.find(list[first + j], hashes[j]);
            if (w == KeyTable::kMissing) continue;
            positions.push_back(first + j);
            keys.push_back(w);
        }
    }
}

}  // namespace

// Like remove_entries, but the list is searched in parts at once, each through the same table
// of the words.
EditStep remove_distinct_words(WordList& list, const WordList& words) {
    EditStep step;
    step.kind = EditStep::Kind::Remove;
    if (words.empty()) return step;
    const KeyTable table(words);
    constexpr std::size_t kMinEntriesPerPart = std::size_t{1} << 18;
    const std::size_t parts = parts_for(list.size(), kMinEntriesPerPart);
    std::vector<std::vector<std::size_t>> positions(parts);
    std::vector<std::vector<std::uint32_t>> keys(parts);
    run_tasks(parts, [&](std::size_t p) {
        find_entries(list, list.size() * p / parts, list.size() * (p + 1) / parts, table,
                     positions[p], keys[p]);
    });
    // The old words in the order they first occur, as a remove in one pass would give them.
    std::vector<std::uint32_t> old_index(words.size(), KeyTable::kMissing);
    std::vector<std::size_t> offsets(parts + 1, 0);
    step.old_words.reserve(words.size(), words.byte_size());
    for (std::size_t p = 0; p < parts; ++p) {
        offsets[p + 1] = offsets[p] + keys[p].size();
        for (const std::uint32_t w : keys[p]) {
            if (old_index[w] != KeyTable::kMissing) continue;
            old_index[w] = static_cast<std::uint32_t>(step.old_words.size());
            step.old_words.push_back(words[w]);
        }
    }
    // Millions of positions: written in parts, which also fault in their fresh pages at once.
    step.positions = populated_vector<std::vector<std::size_t>>(offsets[parts], parts);
    step.old_word_of = populated_vector<std::vector<std::uint32_t>>(offsets[parts], parts);
    run_tasks(parts, [&](std::size_t p) {
        std::copy(positions[p].begin(), positions[p].end(),
                  step.positions.begin() + static_cast<std::ptrdiff_t>(offsets[p]));
        std::vector<std::size_t>().swap(positions[p]);
        for (std::size_t i = 0; i < keys[p].size(); ++i)
            step.old_word_of[offsets[p] + i] = old_index[keys[p][i]];
        std::vector<std::uint32_t>().swap(keys[p]);
    });
    // One word needs no index per position, as remove_entries leaves it.
    if (step.old_words.size() <= 1) step.old_word_of = {};
    list.erase(step.positions);
    return step;
}

struct ReferenceWords::Lookup {
    Lookup(WordList words, bool match) : keys(std::move(words)), table(keys), match_case(match) {}
    WordList keys;
    KeyTable table;  // over keys
    bool match_case;
};

ReferenceWords::ReferenceWords(const WordList& reference, bool match_case)
    : lookup_(
          std::make_unique<Lookup>(match_case ? reference : lower_words(reference), match_case)) {}

ReferenceWords::~ReferenceWords() = default;

bool ReferenceWords::match_case() const noexcept {
    return lookup_->match_case;
}

bool ReferenceWords::has(std::string_view word, std::string& scratch) const {
    if (!lookup_->match_case) {
        scratch.clear();
        append_lower(word, scratch);
        word = scratch;
    }
    return lookup_->table.find(word, hash_word(word)) != KeyTable::kMissing;
}

CountedWords read_reference(const std::string& path, const WorkHooks& hooks) {
    return read_reference(path, platform_codeset(), hooks);
}

CountedWords read_reference(const std::string& path, std::string_view codeset,
                            const WorkHooks& hooks) {
    // No question: the cleaned words are compared, and nothing is ever written back.
    CountedWords counted;
    {
        ReadOutcome read = read_safe_words_tessary(path, YesNoQuestion(), codeset, hooks);
        try {
            counted = count_words(read.words);
        } catch (const std::bad_alloc&) {
            throw ReadError(ReadFailure::Other, path + ": not enough memory");
        }
    }  // the list as read is let go before the compact copy is made
    try {
        return compacted(std::move(counted));
    } catch (const std::bad_alloc&) {
        throw ReadError(ReadFailure::Other, path + ": not enough memory");
    }
}

ListComparison compare_lists(const CountedWords& here, const CountedWords& there, bool match_case,
                             const std::atomic<bool>* stop) {
    if (there.words.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many distinct words in the reference");
    // Without Match Case both sides are compared through their lower-cased forms.
    const WordList there_lowered = match_case ? WordList() : lower_words(there.words);
    const WordList here_lowered = match_case ? WordList() : lower_words(here.words);
    const WordList& there_keys = match_case ? there.words : there_lowered;
    const WordList& here_keys = match_case ? here.words : here_lowered;

    const KeyTable table(there_keys);
    std::vector<std::uint8_t> here_found;
    std::vector<std::uint8_t> group_found(there_keys.size(), 0);
    if (!find_here_words(here_keys, table, here_found, group_found, stop)) return {};
    std::vector<std::uint8_t> there_found(there_keys.size(), 0);
    for (std::size_t j = 0; j < there_keys.size(); ++j)
        there_found[j] = group_found[table.group_of(j)];

    ListComparison comparison;
    comparison.only_here = part_of(here, here_found, 0);
    comparison.both = part_of(here, here_found, 1);
    comparison.only_there = part_of(there, there_found, 0);
    for (std::size_t j = 0; j < there_found.size(); ++j) {
        if (there_found[j] == 0) continue;
        ++comparison.both_there_distinct;
        comparison.both_there_occurrences += there.counts[j];
    }
    return comparison;
}

std::string_view compare_action_name(CompareAction action) {
    switch (action) {
        case CompareAction::RemoveFound:
            return "remove-found";
        case CompareAction::KeepFound:
            return "keep-found";
        case CompareAction::AddMissing:
            return "add-missing";
    }
    return "remove-found";
}

const ComparedPart& action_part(const ListComparison& comparison, CompareAction action) {
    switch (action) {
        case CompareAction::RemoveFound:
            return comparison.both;
        case CompareAction::KeepFound:
            return comparison.only_here;
        case CompareAction::AddMissing:
            return comparison.only_there;
    }
    return comparison.both;
}

EditStep apply_compare_action(WordList& list, const ListComparison& comparison,
                              CompareAction action) {
    const WordList& words = action_part(comparison, action).words.words;
    if (action == CompareAction::AddMissing) return append_entries(list, words.to_vector());
    return remove_distinct_words(list, words);
}

}  // namespace tessary
