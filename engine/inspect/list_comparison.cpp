// The comparison of two lists' distinct words through one hash table over the reference's
// words (or their lower-cased forms), and the edits that act on it.
#include "engine/inspect/list_comparison.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/file/text_codec.h"
#include "engine/support/huge_pages.h"
#include "engine/support/memory_budget.h"
#include "engine/support/parallel_tasks.h"
#include "engine/support/probe_table.h"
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

// The reference's keys in a probe table of indices plus one; equal keys (spellings that
// lower-case alike) share the index of the first of them, their group.
class KeyTable {
public:
    explicit KeyTable(const WordList& keys) : keys_(keys), table_(keys.size()) {
        group_.resize(keys.size());
        for (std::size_t j = 0; j < keys.size(); ++j) {
            const std::string_view key = keys[j];
            group_[j] = table_
                            .find_or_insert(
                                hash_word(key), [&](std::uint32_t e) { return keys[e - 1] == key; },
                                [&] { return static_cast<std::uint32_t>(j + 1); })
                            .first -
                        1;
        }
    }

    // Keys known to be distinct, each its own group, put in by parts at once.
    struct Distinct {};
    KeyTable(const WordList& keys, Distinct) : keys_(keys) {
        constexpr std::size_t kKeysPerPart = std::size_t{1} << 15;
        const std::size_t parts = parts_for(keys.size(), kKeysPerPart);
        table_.reset(keys.size(), static_cast<unsigned>(parts));
        const std::vector<std::size_t> bounds = block_bounds(keys.size(), parts, 64);
        run_tasks(parts, [&](std::size_t p) {
            keys.for_each_between(
                bounds[p], bounds[p + 1], [&](std::size_t j, std::string_view key) {
                    table_.insert_new_shared(hash_word(key), static_cast<std::uint32_t>(j + 1));
                });
        });
    }

    static constexpr std::uint32_t kMissing = std::numeric_limits<std::uint32_t>::max();

    std::uint32_t group_of(std::size_t j) const noexcept {
        return group_.empty() ? static_cast<std::uint32_t>(j) : group_[j];
    }

    void prefetch(std::uint64_t hash) const noexcept { table_.prefetch(hash); }

    // Fetches where the key in the first slot probed for `hash` lies, once that slot arrived.
    void prefetch_key_bounds(std::uint64_t hash) const noexcept {
        const std::uint32_t entry = table_.home_entry(hash);
        if (entry != ProbeTable<>::kEmpty) keys_.prefetch_bounds(entry - 1);
    }

    // Fetches that key's bytes, once its bounds arrived.
    void prefetch_key(std::uint64_t hash) const noexcept {
        const std::uint32_t entry = table_.home_entry(hash);
        if (entry != ProbeTable<>::kEmpty) __builtin_prefetch(keys_[entry - 1].data());
    }

    // The group of `key`, or kMissing.
    std::uint32_t find(std::string_view key, std::uint64_t hash) const noexcept {
        const std::uint32_t entry =
            table_.find(hash, [&](std::uint32_t e) { return keys_[e - 1] == key; });
        return entry == ProbeTable<>::kEmpty ? kMissing : entry - 1;
    }

private:
    const WordList& keys_;
    ProbeTable<> table_;  // key index + 1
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
    // Lookups in parts at once, each in batches whose slots are fetched first, so their cache
    // misses overlap.
    constexpr std::size_t kBatch = 64;
    constexpr std::size_t kStopCheck = std::size_t{1} << 16;
    constexpr std::size_t kKeysPerPart = std::size_t{1} << 15;
    found.assign(here_keys.size(), 0);
    const std::size_t parts = parts_for(here_keys.size(), kKeysPerPart);
    const std::vector<std::size_t> bounds = block_bounds(here_keys.size(), parts, kStopCheck);
    std::atomic<bool> stopped{false};
    run_tasks(parts, [&](std::size_t p) {
        std::array<std::uint64_t, kBatch> hashes;
        for (std::size_t begin = bounds[p]; begin < bounds[p + 1]; begin += kBatch) {
            if (stop != nullptr && begin % kStopCheck == 0 && stop->load()) {
                stopped = true;
                return;
            }
            const std::size_t n = std::min(kBatch, bounds[p + 1] - begin);
            for (std::size_t j = 0; j < n; ++j) {
                hashes[j] = hash_word(here_keys[begin + j]);
                table.prefetch(hashes[j]);
            }
            for (std::size_t j = 0; j < n; ++j) {
                const std::uint32_t group = table.find(here_keys[begin + j], hashes[j]);
                if (group == KeyTable::kMissing) continue;
                found[begin + j] = 1;
                // Several parts may find one group.
                std::atomic_ref<std::uint8_t>(group_found[group])
                    .store(1, std::memory_order_relaxed);
            }
        }
    });
    return !stopped;
}

}  // namespace

// The entries of one stretch of a list found among the words of a table: their positions and
// words, and the words met there for the first time in the stretch, in that order.
struct StretchFinds {
    std::vector<std::size_t> positions;
    std::vector<std::uint32_t> word_of;
    std::vector<std::uint32_t> first_met;

    // Looks up entries [from, to) of `list` in batches whose slots, then the bounds and bytes
    // of the words in them, are fetched before any comparison, so the cache misses of a batch
    // overlap: with a million words the table is far larger than the cache.
    void find(const WordList& list, std::size_t from, std::size_t to, const KeyTable& table,
              std::vector<std::uint64_t>& met) {
        constexpr std::size_t kBatch = 64;
        std::array<std::uint64_t, kBatch> hashes;
        for (std::size_t begin = from; begin < to; begin += kBatch) {
            const std::size_t n = std::min(kBatch, to - begin);
            for (std::size_t j = 0; j < n; ++j) {
                hashes[j] = hash_word(list[begin + j]);
                table.prefetch(hashes[j]);
            }
            for (std::size_t j = 0; j < n; ++j) table.prefetch_key_bounds(hashes[j]);
            for (std::size_t j = 0; j < n; ++j) table.prefetch_key(hashes[j]);
            for (std::size_t j = 0; j < n; ++j) {
                const std::uint32_t w = table.find(list[begin + j], hashes[j]);
                if (w == KeyTable::kMissing) continue;
                const std::uint64_t bit = std::uint64_t{1} << (w % 64);
                if ((met[w / 64] & bit) == 0) {
                    met[w / 64] |= bit;
                    first_met.push_back(w);
                }
                positions.push_back(begin + j);
                word_of.push_back(w);
            }
        }
    }
};

// Like remove_entries, but the list is looked up in parts at once, and the words in a table
// that stays fast when they are a million. A word's index among the step's old words is its
// rank by first position: the parts in order, each with the words it met first of all parts.
EditStep remove_distinct_words(WordList& list, const WordList& words) {
    EditStep step;
    step.kind = EditStep::Kind::Remove;
    if (words.empty()) return step;
    const KeyTable table(words, KeyTable::Distinct{});
    constexpr std::size_t kEntriesPerPart = std::size_t{1} << 16;
    const std::size_t parts = parts_for(list.size(), kEntriesPerPart);
    const std::vector<std::size_t> stretches = block_bounds(list.size(), parts, 64);
    std::vector<StretchFinds> finds(parts);
    std::vector<std::uint32_t> first_part(words.size(), KeyTable::kMissing);
    run_tasks(parts, [&](std::size_t p) {
        std::vector<std::uint64_t> met((words.size() + 63) / 64, 0);
        finds[p].find(list, stretches[p], stretches[p + 1], table, met);
        for (const std::uint32_t w : finds[p].first_met) {
            std::atomic_ref<std::uint32_t> first(first_part[w]);
            auto seen = first.load(std::memory_order_relaxed);
            const auto part = static_cast<std::uint32_t>(p);
            while (part < seen && !first.compare_exchange_weak(seen, part)) {
            }
        }
    });
    // The words each part met first of all, and where their old indices start.
    std::vector<std::size_t> old_starts(parts + 1, 0);
    std::vector<std::size_t> hit_starts(parts + 1, 0);
    run_tasks(parts, [&](std::size_t p) {
        std::erase_if(finds[p].first_met, [&](std::uint32_t w) { return first_part[w] != p; });
        old_starts[p + 1] = finds[p].first_met.size();
        hit_starts[p + 1] = finds[p].positions.size();
    });
    std::partial_sum(old_starts.begin(), old_starts.end(), old_starts.begin());
    std::partial_sum(hit_starts.begin(), hit_starts.end(), hit_starts.begin());
    std::vector<std::uint32_t> old_index(words.size(), KeyTable::kMissing);
    for (std::size_t p = 0; p < parts; ++p) {
        for (const std::uint32_t w : finds[p].first_met) {
            old_index[w] = static_cast<std::uint32_t>(step.old_words.size());
            step.old_words.push_back(words[w]);
        }
    }
    step.positions = populated_vector<std::vector<std::size_t>>(hit_starts[parts], parts);
    // One word needs no index per position, as remove_entries leaves it.
    const bool one_word = step.old_words.size() <= 1;
    if (!one_word)
        step.old_word_of = populated_vector<std::vector<std::uint32_t>>(hit_starts[parts], parts);
    run_tasks(parts, [&](std::size_t p) {
        StretchFinds& found = finds[p];
        std::copy(found.positions.begin(), found.positions.end(),
                  step.positions.begin() + static_cast<std::ptrdiff_t>(hit_starts[p]));
        if (!one_word) {
            for (std::size_t i = 0; i < found.word_of.size(); ++i)
                step.old_word_of[hit_starts[p] + i] = old_index[found.word_of[i]];
        }
        found = StretchFinds();
    });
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
        // The read's own estimate ends with the list; its count comes on top of it.
        try {
            require_memory(count_memory_estimate(read.words.size()));
        } catch (const NotEnoughMemory& e) {
            throw ReadError(ReadFailure::Other, "Cannot read '" + path + "': " + e.what());
        }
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
    require_memory(comparison_memory_estimate(
        here.words.size() + there.words.size(),
        std::uint64_t{here.words.byte_size()} + there.words.byte_size(), match_case));
    // Without Match Case both sides are compared through their lower-cased forms.
    const WordList there_lowered = match_case ? WordList() : lower_words(there.words);
    const WordList here_lowered = match_case ? WordList() : lower_words(here.words);
    const WordList& there_keys = match_case ? there.words : there_lowered;
    const WordList& here_keys = match_case ? here.words : here_lowered;

    // Counted words are distinct: with Match Case every key is its own group.
    const KeyTable table =
        match_case ? KeyTable(there_keys, KeyTable::Distinct{}) : KeyTable(there_keys);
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

std::uint64_t compare_action_memory_estimate(std::size_t list_words,
                                             const ListComparison& comparison,
                                             CompareAction action) noexcept {
    const ComparedPart& part = action_part(comparison, action);
    if (action == CompareAction::AddMissing)
        return compare_action_memory_estimate(list_words, 0, part.distinct(),
                                              part.words.words.byte_size());
    return compare_action_memory_estimate(list_words, part.occurrences, 0, 0);
}

EditStep apply_compare_action(WordList& list, const ListComparison& comparison,
                              CompareAction action) {
    require_memory(compare_action_memory_estimate(list.size(), comparison, action));
    const WordList& words = action_part(comparison, action).words.words;
    if (action == CompareAction::AddMissing) return append_entries(list, words.to_vector());
    return remove_distinct_words(list, words);
}

}  // namespace tessary
