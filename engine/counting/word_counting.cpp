// Counting distinct words with an open-addressing table over the words' own bytes.
#include "engine/counting/word_counting.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/counting/count_in_parts.h"
#include "engine/support/byte_scan.h"
#include "engine/support/huge_pages.h"
#include "engine/support/parallel_tasks.h"
#include "engine/support/probe_table.h"
#include "engine/support/word_hash.h"
#include "engine/unicode/unicode_text.h"

namespace tessary {
namespace {

// Words are counted in batches: every lookup of a batch first prefetches its slot, then the
// end and count of the word found there, then that word's bytes, so the cache misses of one
// batch overlap instead of following one another.
constexpr std::size_t kBatch = 128;

// Distinct words with their counts in first-occurrence order, in a probe table of word indices
// plus one. A slot holds no hash bits: collisions are rare at that load and every hit reads the
// word anyway, and a table half the size misses the cache less. The words' arena, their ends
// and their counts are built in the form CountedWords keeps, so finishing moves them instead of
// copying.
class DistinctCounter {
public:
    // `max_distinct` and `max_bytes` bound what is reserved (address space, not memory).
    DistinctCounter(std::size_t expected_distinct, std::size_t max_distinct, std::size_t max_bytes)
        : table_(std::max<std::size_t>(expected_distinct, 512)) {
        ends_.reserve(max_distinct);
        reserve_huge(counts_, max_distinct);
        reserve_huge(bytes_, max_bytes);
    }

    // Adds `count` occurrences of each word of a batch; `words` must stay valid meanwhile.
    // Writes each word's index among the distinct words to `indices` when given.
    void add_batch(const std::string_view* words, const std::uint64_t* counts, std::size_t n,
                   std::uint32_t* indices = nullptr) {
        std::array<std::uint64_t, kBatch> hashes;
        for (std::size_t j = 0; j < n; ++j) {
            hashes[j] = hash_word(words[j]);
            table_.prefetch(hashes[j]);
        }
        for (std::size_t j = 0; j < n; ++j) {
            const std::uint32_t entry = table_.home_entry(hashes[j]);
            if (entry == ProbeTable<>::kEmpty) continue;
            ends_.prefetch(entry - 1);
            __builtin_prefetch(&counts_[entry - 1], 1);
        }
        for (std::size_t j = 0; j < n; ++j) {
            const std::uint32_t entry = table_.home_entry(hashes[j]);
            if (entry != ProbeTable<>::kEmpty) __builtin_prefetch(bytes_.data() + begin(entry - 1));
        }
        for (std::size_t j = 0; j < n; ++j) {
            const std::uint32_t index = add(words[j], hashes[j], counts[j]);
            if (indices != nullptr) indices[j] = index;
        }
    }

    CountedWords finish() && {
        table_.release();
        CountedWords counted;
        counted.counts = std::move(counts_);
        counted.words = WordList(std::move(bytes_), std::move(ends_));
        return counted;
    }

private:
    std::size_t begin(std::size_t index) const noexcept {
        return index == 0 ? 0 : ends_[index - 1];
    }

    std::string_view word(std::size_t index) const noexcept {
        const std::size_t from = begin(index);
        return std::string_view(bytes_.data() + from, ends_[index] - from);
    }

    // The word's index among the distinct words.
    std::uint32_t add(std::string_view w, std::uint64_t hash, std::uint64_t count) {
        const auto [entry, inserted] = table_.find_or_insert(
            hash, [&](std::uint32_t e) { return same_bytes(word(e - 1), w); },
            [&] { return insert(w, count); });
        if (!inserted) {
            counts_[entry - 1] += count;
        } else if (table_.overfull()) {
            grow();
        }
        return entry - 1;
    }

    // The new word's entry.
    std::uint32_t insert(std::string_view w, std::uint64_t count) {
        if (ends_.size() >= std::numeric_limits<std::uint32_t>::max() - 1) {
            throw std::length_error("too many distinct words");
        }
        bytes_.append(w);
        ends_.push_back(bytes_.size());
        counts_.push_back(count);
        return static_cast<std::uint32_t>(ends_.size());
    }

    // The words put back in their order, reading the arena in turn.
    void grow() {
        table_.grow_empty();
        for (std::size_t k = 0; k < ends_.size(); ++k)
            table_.insert_new(hash_word(word(k)), static_cast<std::uint32_t>(k + 1));
    }

    std::string bytes_;
    WordEnds ends_;  // word k is bytes_[begin(k), ends_[k])
    std::vector<std::uint64_t> counts_;
    ProbeTable<> table_;  // word index + 1
};

}  // namespace

bool append_altered_word(std::string_view word, const AlterOptions& options, std::string& out,
                         std::string& scratch) {
    std::string_view source = word;
    if (options.ignore_case && !is_ascii(word)) {
        scratch.clear();
        append_lower(word, scratch);
        source = scratch;  // its ASCII bytes are lower case already
    }
    const std::size_t start = out.size();
    if (options.remove_non_alpha) {
        // ASCII letters are single bytes and no byte of another character is one.
        for (char c : source) {
            if (is_ascii_letter(c)) out.push_back(options.ignore_case ? ascii_lower(c) : c);
        }
        return out.size() > start;
    }
    out.append(source);
    if (options.ignore_case) {
        for (std::size_t i = start; i < out.size(); ++i) out[i] = ascii_lower(out[i]);
    }
    return true;
}

WordList lower_words(const WordList& words) {
    std::string bytes;
    WordEnds ends;
    reserve_huge(bytes, words.byte_size() + words.byte_size() / 2 + 16);
    ends.reserve(words.size());
    if (words.empty()) return WordList(std::move(bytes), std::move(ends));
    const char* const base = words[0].data();  // the words lie one after another (see WordList)
    const std::size_t total = words.byte_size();
    std::size_t copied = 0;  // bytes of the arena already lowered into `bytes`
    std::size_t k = 0;
    const auto word_end = [&](std::size_t i) {
        return static_cast<std::size_t>(words[i].data() - base) + words[i].size();
    };
    // An ASCII word ends as far from the lowered stretch's start as it does in the arena.
    const auto push_ascii_ends_before = [&](std::size_t pos) {
        for (; k < words.size() && word_end(k) <= pos; ++k) {
            ends.push_back(bytes.size() + (word_end(k) - copied));
        }
    };
    for (std::size_t pos = find_non_ascii(base, 0, total); pos < total;
         pos = find_non_ascii(base, copied, total)) {
        push_ascii_ends_before(pos);
        const std::string_view word = words[k];
        const auto begin = static_cast<std::size_t>(word.data() - base);
        append_ascii_lower(base + copied, begin - copied, bytes);
        append_lower(word, bytes);
        ends.push_back(bytes.size());
        copied = begin + word.size();
        ++k;
    }
    push_ascii_ends_before(total);
    append_ascii_lower(base + copied, total - copied, bytes);
    return WordList(std::move(bytes), std::move(ends));
}

WordList alter_words(const WordList& stored, const AlterOptions& options) {
    if (options.lower_case_only()) return lower_words(stored);
    std::string bytes;
    WordEnds ends;
    reserve_huge(bytes, stored.byte_size() + stored.byte_size() / 2 + 16);
    ends.reserve(stored.size());
    std::string scratch;
    for (std::string_view word : stored) {
        if (append_altered_word(word, options, bytes, scratch)) ends.push_back(bytes.size());
    }
    return WordList(std::move(bytes), std::move(ends));
}

unsigned counting_threads(std::size_t words) {
    // Below this many words a part costs more to hand out than it saves.
    constexpr std::size_t kWordsPerPart = std::size_t{1} << 18;
    return static_cast<unsigned>(parts_for(words + kWordsPerPart, kWordsPerPart));
}

CountedWords count_words(const WordList& words) {
    return count_words(words, counting_threads(words.size()));
}

CountedWords count_words(const WordList& words, unsigned threads) {
    // The one place that chooses between the two counts, and falls back to one thread.
    if (threads > 1 && fits_count_in_parts(words)) {
        if (std::optional<CountedWords> counted = count_in_parts(words, threads))
            return std::move(*counted);
    }
    // A guess that keeps regrowth of the slots rare for natural text.
    DistinctCounter counter(words.size() / 8, words.size(), words.byte_size());
    std::array<std::string_view, kBatch> batch;
    std::array<std::uint64_t, kBatch> ones;
    ones.fill(1);
    for (std::size_t begin = 0; begin < words.size(); begin += kBatch) {
        const std::size_t n = std::min(kBatch, words.size() - begin);
        for (std::size_t j = 0; j < n; ++j) batch[j] = words[begin + j];
        counter.add_batch(batch.data(), ones.data(), n);
    }
    return std::move(counter).finish();
}

CountedWords count_altered(const CountedWords& stored, const AlterOptions& options,
                           std::vector<std::uint32_t>* altered_index) {
    if (options.keeps_every_word()) {
        // Each distinct word alters to itself: the counted words are the stored ones.
        CountedWords counted;
        counted.words.reserve(stored.words.size(), stored.words.byte_size());
        counted.words = stored.words;
        counted.counts = stored.counts;
        if (options.remove_duplicates) std::fill(counted.counts.begin(), counted.counts.end(), 1);
        if (altered_index != nullptr) {
            altered_index->resize(stored.words.size());
            std::iota(altered_index->begin(), altered_index->end(), 0U);
        }
        return counted;
    }
    // Lower-casing lengthens a word by half at most (U+0130 to i and U+0307).
    const std::size_t bytes = stored.words.byte_size();
    DistinctCounter counter(stored.words.size(), stored.words.size(), bytes + bytes / 2 + 16);
    std::string scratch;
    std::string batch_bytes;
    std::array<std::size_t, kBatch> ends;
    std::array<std::string_view, kBatch> batch;
    std::array<std::uint64_t, kBatch> counts;
    std::array<std::size_t, kBatch> sources;
    std::array<std::uint32_t, kBatch> indices;
    if (altered_index != nullptr) altered_index->assign(stored.words.size(), kDroppedWord);
    for (std::size_t begin = 0; begin < stored.words.size(); begin += kBatch) {
        const std::size_t end = std::min(begin + kBatch, stored.words.size());
        batch_bytes.clear();
        std::size_t n = 0;
        for (std::size_t k = begin; k < end; ++k) {
            if (!append_altered_word(stored.words[k], options, batch_bytes, scratch)) continue;
            ends[n] = batch_bytes.size();
            sources[n] = k;
            counts[n++] = stored.counts[k];
        }
        for (std::size_t j = 0; j < n; ++j) {
            const std::size_t from = j == 0 ? 0 : ends[j - 1];
            batch[j] = std::string_view(batch_bytes).substr(from, ends[j] - from);
        }
        counter.add_batch(batch.data(), counts.data(), n, indices.data());
        if (altered_index == nullptr) continue;
        for (std::size_t j = 0; j < n; ++j) (*altered_index)[sources[j]] = indices[j];
    }
    CountedWords counted = std::move(counter).finish();
    if (options.remove_duplicates) std::fill(counted.counts.begin(), counted.counts.end(), 1);
    return counted;
}

}  // namespace tessary
