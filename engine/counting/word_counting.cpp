// Counting distinct words with an open-addressing table over the words' own bytes.
#include "engine/counting/word_counting.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "engine/support/byte_scan.h"
#include "engine/support/huge_pages.h"
#include "engine/support/parallel_tasks.h"
#include "engine/support/word_hash.h"
#include "engine/unicode/unicode_text.h"

namespace tessary {
namespace {

// Words are counted in batches: every lookup of a batch first prefetches its slot, then the
// end and count of the word found there, then that word's bytes, so the cache misses of one
// batch overlap instead of following one another.
constexpr std::size_t kBatch = 128;

// A table of `n` empty slots (0) for either counter below.
std::vector<std::uint32_t> zeroed_slots(std::size_t n) {
    std::vector<std::uint32_t> slots;
    reserve_huge(slots, n);
    slots.resize(n, 0);
    return slots;
}

// Distinct words with their counts in first-occurrence order, in an open-addressing table of
// word indices kept at most half full. A slot holds no hash bits: collisions are rare at that
// load and every hit reads the word anyway, and a table half the size misses the cache less.
// The words' arena, their ends and their counts are built in the form CountedWords keeps, so
// finishing moves them instead of copying.
class DistinctCounter {
public:
    // `max_distinct` and `max_bytes` bound what is reserved (address space, not memory).
    DistinctCounter(std::size_t expected_distinct, std::size_t max_distinct,
                    std::size_t max_bytes) {
        std::size_t capacity = 1024;
        while (capacity < expected_distinct * 2) capacity *= 2;
        slots_ = zeroed_slots(capacity);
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
            __builtin_prefetch(&slots_[hashes[j] & mask()]);
        }
        for (std::size_t j = 0; j < n; ++j) {
            const std::size_t index = home_candidate(hashes[j]);
            if (index == kNone) continue;
            ends_.prefetch(index);
            __builtin_prefetch(&counts_[index], 1);
        }
        for (std::size_t j = 0; j < n; ++j) {
            const std::size_t index = home_candidate(hashes[j]);
            if (index != kNone) __builtin_prefetch(bytes_.data() + begin(index));
        }
        for (std::size_t j = 0; j < n; ++j) {
            const std::uint32_t index = add(words[j], hashes[j], counts[j]);
            if (indices != nullptr) indices[j] = index;
        }
    }

    CountedWords finish() && {
        slots_ = {};
        CountedWords counted;
        counted.counts = std::move(counts_);
        counted.words = WordList(std::move(bytes_), std::move(ends_));
        return counted;
    }

private:
    static constexpr std::size_t kNone = ~std::size_t{0};

    std::size_t mask() const noexcept { return slots_.size() - 1; }

    std::size_t begin(std::size_t index) const noexcept {
        return index == 0 ? 0 : ends_[index - 1];
    }

    std::string_view word(std::size_t index) const noexcept {
        const std::size_t from = begin(index);
        return std::string_view(bytes_.data() + from, ends_[index] - from);
    }

    // The word in the first slot probed for `hash`.
    std::size_t home_candidate(std::uint64_t hash) const noexcept {
        const std::uint32_t slot = slots_[hash & mask()];
        return slot == 0 ? kNone : slot - 1;
    }

    // The word's index among the distinct words.
    std::uint32_t add(std::string_view w, std::uint64_t hash, std::uint64_t count) {
        for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
            const std::uint32_t slot = slots_[i];
            if (slot == 0) {
                const auto index = static_cast<std::uint32_t>(ends_.size());
                insert(i, w, count);
                return index;
            }
            const std::uint32_t index = slot - 1;
            if (same_bytes(word(index), w)) {
                counts_[index] += count;
                return index;
            }
        }
    }

    void insert(std::size_t slot, std::string_view w, std::uint64_t count) {
        if (ends_.size() >= std::numeric_limits<std::uint32_t>::max() - 1) {
            throw std::length_error("too many distinct words");
        }
        slots_[slot] = static_cast<std::uint32_t>(ends_.size() + 1);
        bytes_.append(w);
        ends_.push_back(bytes_.size());
        counts_.push_back(count);
        if (ends_.size() * 2 > slots_.size()) grow();
    }

    void grow() {
        const std::vector<std::uint32_t> old =
            std::exchange(slots_, zeroed_slots(slots_.size() * 2));
        for (std::uint32_t slot : old) {
            if (slot == 0) continue;
            const std::size_t index = slot - 1;
            std::size_t i = hash_word(word(index)) & mask();
            while (slots_[i] != 0) i = (i + 1) & mask();
            slots_[i] = slot;
        }
    }

    std::string bytes_;
    WordEnds ends_;  // word k is bytes_[begin(k), ends_[k])
    std::vector<std::uint64_t> counts_;
    std::vector<std::uint32_t> slots_;  // index + 1; 0 is empty
};

// ---- Counting on several threads ----
//
// The words are shared out by their first two bytes, in ranges that hold about equal numbers
// of words, so equal words always fall to the same thread. Each thread walks the whole list in
// order and counts the words of its share, so its distinct words come in first-occurrence
// order; merging the shares by first position gives exactly the order of one thread.

// The share of a word: its first two bytes as one number (a missing byte counts as 0).
inline std::size_t share_key(std::string_view word) noexcept {
    const auto byte = [&](std::size_t i) {
        return i < word.size() ? static_cast<std::size_t>(static_cast<unsigned char>(word[i])) : 0;
    };
    return byte(0) << 8 | byte(1);
}

constexpr std::size_t kShareKeys = std::size_t{1} << 16;

// Per share key, the share that counts it: `shares` ranges of keys with about equal numbers of
// words each, found from how many words have each key.
std::vector<std::uint8_t> share_of_keys(const WordList& words, unsigned shares) {
    std::vector<std::size_t> per_key(kShareKeys, 0);
    for (std::string_view word : words) ++per_key[share_key(word)];
    std::vector<std::uint8_t> share_of(kShareKeys, 0);
    std::size_t seen = 0;
    for (std::size_t key = 0; key < kShareKeys; ++key) {
        share_of[key] = static_cast<std::uint8_t>(std::min<std::size_t>(
            shares - 1, seen * shares / std::max<std::size_t>(1, words.size())));
        seen += per_key[key];
    }
    return share_of;
}

// The distinct words of one share in first-occurrence order, each as one record in a byte
// arena: its first position (4 bytes), its count (4 bytes), its size (1 byte, or 0xFF and 4
// more) and its bytes. A slot of the table is the record's offset plus one, so a lookup
// touches the slot and then the record, whose count and bytes share a cache line.
class alignas(64) ShareCounter {
public:
    // `max_bytes` bounds the arena (address space, not memory).
    ShareCounter(std::size_t expected_distinct, std::size_t max_bytes) {
        std::size_t capacity = 1024;
        while (capacity < expected_distinct * 2) capacity *= 2;
        slots_ = zeroed_slots(capacity);
        reserve_huge(records_, max_bytes);
    }

    // Counts the words of `list` whose share key `share_of` gives `share`.
    void count(const WordList& list, const std::vector<std::uint8_t>& share_of, unsigned share) {
        std::array<std::uint32_t, kBatch> positions;
        std::array<std::string_view, kBatch> words;
        std::size_t n = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string_view word = list[i];
            if (share_of[share_key(word)] != share) continue;
            positions[n] = static_cast<std::uint32_t>(i);
            words[n++] = word;
            if (n == kBatch) {
                add_batch(positions.data(), words.data(), n);
                n = 0;
            }
        }
        add_batch(positions.data(), words.data(), n);
        slots_ = std::vector<std::uint32_t>();  // freed: the merge needs the records only
    }

    std::size_t distinct() const noexcept { return distinct_; }
    std::size_t word_bytes() const noexcept { return word_bytes_; }

    // Reads the records in order, giving back the memory of those read.
    class Reader {
    public:
        explicit Reader(ShareCounter& share) : share_(share) {}
        bool done() const noexcept { return at_ == share_.records_.size(); }
        std::uint32_t first() const noexcept { return load32(share_.records_.data() + at_); }
        // The current record's word and count; moves to the next record.
        // The word stays readable until the next call: only the memory before its record is
        // given back, for the page its bytes begin on may be the one before the page they end on.
        std::string_view take(std::uint32_t& count) {
            const std::size_t record_start = at_;
            if (record_start - released_ >= kReleaseStep) release(record_start);
            const char* record = share_.records_.data() + record_start;
            count = load32(record + 4);
            const std::string_view word = record_word(record);
            at_ = static_cast<std::size_t>(word.data() + word.size() - share_.records_.data());
            return word;
        }

    private:
        static constexpr std::size_t kReleaseStep = std::size_t{8} << 20;
        void release(std::size_t upto) {
            release_pages(share_.records_.data() + released_, upto - released_);
            released_ = upto;
        }
        ShareCounter& share_;
        std::size_t at_ = 0;
        std::size_t released_ = 0;
    };

private:
    static constexpr unsigned char kLongSize = 0xFF;

    static std::string_view record_word(const char* record) noexcept {
        const auto size = static_cast<unsigned char>(record[8]);
        if (size != kLongSize) return std::string_view(record + 9, size);
        return std::string_view(record + 13, load32(record + 9));
    }

    std::size_t mask() const noexcept { return slots_.size() - 1; }

    // The slots of a batch are prefetched, then the records in them, before any lookup.
    void add_batch(const std::uint32_t* positions, const std::string_view* words, std::size_t n) {
        std::array<std::uint64_t, kBatch> hashes;
        for (std::size_t j = 0; j < n; ++j) {
            hashes[j] = hash_word(words[j]);
            __builtin_prefetch(&slots_[hashes[j] & mask()]);
        }
        for (std::size_t j = 0; j < n; ++j) {
            const std::uint32_t slot = slots_[hashes[j] & mask()];
            if (slot != 0) __builtin_prefetch(records_.data() + slot - 1, 1);
        }
        for (std::size_t j = 0; j < n; ++j) add(positions[j], words[j], hashes[j]);
    }

    void add(std::uint32_t position, std::string_view word, std::uint64_t hash) {
        for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
            const std::uint32_t slot = slots_[i];
            if (slot == 0) {
                insert(i, position, word);
                return;
            }
            char* record = records_.data() + slot - 1;
            if (same_bytes(record_word(record), word)) {
                const std::uint32_t count = load32(record + 4) + 1;
                std::memcpy(record + 4, &count, 4);
                return;
            }
        }
    }

    void insert(std::size_t slot, std::uint32_t position, std::string_view word) {
        slots_[slot] = static_cast<std::uint32_t>(records_.size() + 1);
        const std::uint32_t one = 1;
        records_.append(reinterpret_cast<const char*>(&position), 4);
        records_.append(reinterpret_cast<const char*>(&one), 4);
        if (word.size() < kLongSize) {
            records_.push_back(static_cast<char>(word.size()));
        } else {
            const auto size = static_cast<std::uint32_t>(word.size());
            records_.push_back(static_cast<char>(kLongSize));
            records_.append(reinterpret_cast<const char*>(&size), 4);
        }
        records_.append(word);
        ++distinct_;
        word_bytes_ += word.size();
        if (distinct_ * 2 > slots_.size()) grow();
    }

    void grow() {
        const std::size_t capacity = 2 * slots_.size();
        slots_ = std::vector<std::uint32_t>();  // freed first: the records fill the new one
        slots_ = zeroed_slots(capacity);
        for (std::size_t at = 0; at < records_.size();) {
            const std::string_view word = record_word(records_.data() + at);
            std::size_t i = hash_word(word) & mask();
            while (slots_[i] != 0) i = (i + 1) & mask();
            slots_[i] = static_cast<std::uint32_t>(at + 1);
            at = static_cast<std::size_t>(word.data() + word.size() - records_.data());
        }
    }

    std::vector<std::uint32_t> slots_;  // record offset + 1; 0 is empty
    std::string records_;
    std::size_t distinct_ = 0;
    std::size_t word_bytes_ = 0;
};

// The shares' distinct words merged by first position into one CountedWords. Each share's
// memory is given back as the merge reads past it, so the shares and the result are never
// both held whole.
// Like the one-thread count, the result reserves room for every word of the list (address
// space, not memory), so that words an edit adds go in without moving the buffers.
CountedWords merge_shares(std::vector<ShareCounter>& shares, const WordList& list) {
    std::size_t distinct = 0;
    std::size_t bytes = 0;
    for (const ShareCounter& share : shares) {
        distinct += share.distinct();
        bytes += share.word_bytes();
    }
    std::string arena;
    WordEnds ends;
    std::vector<std::uint64_t> counts;
    reserve_huge(arena, std::max(bytes, list.byte_size()));
    ends.reserve(std::max(distinct, list.size()));
    reserve_huge(counts, std::max(distinct, list.size()));
    std::vector<ShareCounter::Reader> readers;
    for (ShareCounter& share : shares) readers.emplace_back(share);
    constexpr std::uint32_t kDone = ~std::uint32_t{0};
    const auto first_of = [](const ShareCounter::Reader& r) {
        return r.done() ? kDone : r.first();
    };
    for (std::size_t k = 0; k < distinct; ++k) {
        ShareCounter::Reader* next = &readers[0];
        for (ShareCounter::Reader& reader : readers) {
            if (first_of(reader) < first_of(*next)) next = &reader;
        }
        std::uint32_t count = 0;
        arena.append(next->take(count));
        ends.push_back(arena.size());
        counts.push_back(count);
    }
    CountedWords counted;
    counted.words = WordList(std::move(arena), std::move(ends));
    counted.counts = std::move(counts);
    return counted;
}

// Records keep offsets and positions in 32 bits; a list beyond that is counted on one thread.
bool fits_shares(const WordList& words) {
    constexpr std::size_t kLimit = std::numeric_limits<std::uint32_t>::max();
    return words.size() < kLimit / 16 && words.byte_size() < kLimit / 2;
}

CountedWords count_words_in_shares(const WordList& words, unsigned threads) {
    const std::vector<std::uint8_t> share_of = share_of_keys(words, threads);
    const std::size_t expected = std::min<std::size_t>(words.size() / 8, std::size_t{1} << 21);
    const std::size_t max_bytes = words.byte_size() + 13 * words.size() + 16;
    std::vector<ShareCounter> shares;
    shares.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) shares.emplace_back(expected / threads, max_bytes);
    run_tasks(threads,
              [&](std::size_t t) { shares[t].count(words, share_of, static_cast<unsigned>(t)); });
    CountedWords counted = merge_shares(shares, words);
    shares.clear();
    // The threads' tables went to the allocator's free lists, where nothing of the open reuses
    // them; handed back, they no longer add to the open's peak.
    malloc_trim(0);
    return counted;
}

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
    // Below this many words a part costs more to hand out than it saves. Each part walks the
    // whole list for its share of the words, so more than four would only add walks.
    constexpr std::size_t kWordsPerPart = std::size_t{1} << 18;
    return static_cast<unsigned>(
        std::min<std::size_t>(4, parts_for(words + kWordsPerPart, kWordsPerPart)));
}

CountedWords count_words(const WordList& words) {
    return count_words(words, counting_threads(words.size()));
}

CountedWords count_words(const WordList& words, unsigned threads) {
    if (threads > 1 && fits_shares(words)) return count_words_in_shares(words, threads);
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
