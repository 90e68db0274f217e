// Counting a list in parts. The list is read in rounds of up to two million words. In each
// round every part hashes one stretch of the round and hands each word's position to the
// shard of its hash; then every shard counts the positions handed to it, part by part, so in
// list order. Equal words always fall to the same shard, so a shard's distinct words come in
// first-occurrence order with their whole counts, and no thread reads the whole list. The
// shards' first positions are then marked in a bitmap of the list's positions: read in order,
// its bits give the distinct words in first-occurrence order. Its ranks place the shards'
// counts; then, once the shards are freed, each stretch of it copies its words into the result.
#include "engine/counting/count_in_parts.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <exception>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

#include "engine/support/byte_scan.h"
#include "engine/support/huge_pages.h"
#include "engine/support/parallel_tasks.h"
#include "engine/support/probe_table.h"
#include "engine/support/word_hash.h"

namespace tessary {
namespace {

// How far ahead of its lookup a word's slot, and the record in it, are prefetched.
constexpr std::size_t kSlotsAhead = 32;
constexpr std::size_t kRecordsAhead = 16;

// Stretches of a round start at multiples of this many words.
constexpr std::size_t kStretchBlock = 64;

// A word handed to a shard: its position, and the low half of its hash, which places it in
// the shard's table. The high half chose the shard (see shard_of), so the two stay unrelated.
struct HandedWord {
    std::uint32_t position;
    std::uint32_t hash;
};

// What a part hands out in a round: its words hashed in list order, then placed shard by
// shard, each shard's in list order. On cache lines of its own: the parts fill theirs at once.
struct alignas(64) PartHandout {
    std::vector<HandedWord> hashed;
    std::vector<std::uint16_t> shard_of_word;
    std::vector<HandedWord> placed;
    std::vector<std::size_t> shard_starts;  // shard s's words: placed[starts[s], starts[s + 1])

    // Hashes words [from, to) of `list` and places them for `shards` shards.
    void hand_out(const WordList& list, std::size_t from, std::size_t to, std::size_t shards);
};

std::size_t shard_of(std::uint64_t hash, std::size_t shards) noexcept {
    return static_cast<std::size_t>(((hash >> 32) * shards) >> 32);
}

// A shard whose records pass 4 GiB: the count gives up, and its caller counts on one thread.
struct ShardOverflow : std::exception {};

// The distinct words of one shard in first-occurrence order, each as one record in a byte
// arena: its first position (4 bytes), its count (4 bytes), its size (1 byte, or 0xFF and 4
// more) and its bytes. An entry of the probe table is the record's offset plus one, so a lookup
// touches the slot and then the record, whose count and bytes share a cache line.
class alignas(64) ShardCounter {
public:
    // Sizes the table, on the thread that will count with it, so that its pages are first
    // touched there.
    void prepare(std::size_t expected_distinct, std::size_t expected_bytes) {
        table_.reset(std::max<std::size_t>(expected_distinct, 512), 1);
        // Huge pages spare a large shard's lookups their TLB misses, but round its records up
        // by as much as one more huge page: across many small shards, at the open's peak,
        // that would cost more than it saves.
        constexpr std::size_t kRecordGuess = 16;  // the header and a short word
        constexpr std::size_t kHugeRecords = std::size_t{8} << 20;
        if (expected_distinct * kRecordGuess >= kHugeRecords)
            reserve_huge(records_, expected_bytes);
        else
            // Reserved as reserve_huge reserves: a buffer of another size moves the allocator's
            // threshold for mapping fresh memory, and the edits after the open felt it.
            records_.reserve(expected_bytes + kHugePageSlack);
    }

    // Counts the words handed over, in their order. A word's slot and where the word lies are
    // prefetched some words ahead of its lookup, the record in that slot and the word's bytes
    // a few words ahead, so that the cache misses of the lookups overlap.
    void add(const WordList& list, const HandedWord* handed, std::size_t n) {
        // The words found at the second prefetch, kept until their lookup.
        std::array<std::string_view, kRecordsAhead> ahead_words;
        for (std::size_t i = 0; i < std::min(n, kRecordsAhead); ++i)
            ahead_words[i] = list[handed[i].position];
        for (std::size_t i = 0; i < n; ++i) {
            if (i + kSlotsAhead < n) {
                const HandedWord& ahead = handed[i + kSlotsAhead];
                table_.prefetch(ahead.hash);
                list.prefetch_bounds(ahead.position);
            }
            const std::string_view word = ahead_words[i % kRecordsAhead];
            if (i + kRecordsAhead < n) {
                const HandedWord& ahead = handed[i + kRecordsAhead];
                const std::uint32_t entry = table_.home_entry(ahead.hash);
                if (entry != ProbeTable<>::kEmpty)
                    __builtin_prefetch(records_.data() + entry - 1, 1);
                const std::string_view ahead_word = list[ahead.position];
                __builtin_prefetch(ahead_word.data());
                ahead_words[i % kRecordsAhead] = ahead_word;
            }
            add(handed[i].position, word, handed[i].hash);
        }
    }

    // The slots are needed no more once every round is counted.
    void drop_table() noexcept { table_.release(); }

    // Calls visit(first, count) for every record, in first-occurrence order.
    template <typename Visit>
    void for_each(Visit visit) const {
        for (std::size_t at = 0; at < records_.size();) {
            const char* const record = records_.data() + at;
            visit(load32(record), load32(record + 4));
            const std::string_view word = record_word(record);
            at = static_cast<std::size_t>(word.data() + word.size() - records_.data());
        }
    }

private:
    static constexpr unsigned char kLongSize = 0xFF;

    static std::string_view record_word(const char* record) noexcept {
        const auto size = static_cast<unsigned char>(record[8]);
        if (size != kLongSize) return std::string_view(record + 9, size);
        return std::string_view(record + 13, load32(record + 9));
    }

    void add(std::uint32_t position, std::string_view word, std::uint32_t hash) {
        const auto [entry, inserted] = table_.find_or_insert(
            hash,
            [&](std::uint32_t e) { return same_bytes(record_word(records_.data() + e - 1), word); },
            [&] { return insert(position, word); });
        if (inserted) {
            if (table_.overfull()) grow();
            return;
        }
        char* const record = records_.data() + entry - 1;
        const std::uint32_t count = load32(record + 4) + 1;
        std::memcpy(record + 4, &count, 4);
    }

    // The new record's entry.
    std::uint32_t insert(std::uint32_t position, std::string_view word) {
        if (records_.size() + 13 + word.size() >= std::numeric_limits<std::uint32_t>::max())
            throw ShardOverflow();
        const auto entry = static_cast<std::uint32_t>(records_.size() + 1);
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
        return entry;
    }

    // The records put back in their order, reading the arena in turn.
    void grow() {
        table_.grow_empty();
        for (std::size_t at = 0; at < records_.size();) {
            const std::string_view word = record_word(records_.data() + at);
            // The low half of the hash, as the words are handed over with.
            table_.insert_new(static_cast<std::uint32_t>(hash_word(word)),
                              static_cast<std::uint32_t>(at + 1));
            at = static_cast<std::size_t>(word.data() + word.size() - records_.data());
        }
    }

    ProbeTable<> table_;  // record offset + 1
    std::string records_;
};

void PartHandout::hand_out(const WordList& list, std::size_t from, std::size_t to,
                           std::size_t shards) {
    // Two passes: the hashing runs through the words without a branch on where each goes, and
    // the placing writes each shard's words one after another.
    hashed.resize(to - from);
    shard_of_word.resize(to - from);
    shard_starts.assign(shards + 1, 0);
    list.for_each_between(from, to, [&](std::size_t i, std::string_view word) {
        const std::uint64_t hash = hash_word(word);
        const auto shard = static_cast<std::uint16_t>(shard_of(hash, shards));
        hashed[i - from] = {static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(hash)};
        shard_of_word[i - from] = shard;
        ++shard_starts[shard + 1];
    });
    for (std::size_t s = 0; s < shards; ++s) shard_starts[s + 1] += shard_starts[s];
    placed.resize(to - from);
    std::vector<std::size_t> next(shard_starts.begin(), shard_starts.end() - 1);
    for (std::size_t k = 0; k < hashed.size(); ++k) placed[next[shard_of_word[k]]++] = hashed[k];
}

// Every round: each part hands out the words of its stretch, then counts its own shard's words,
// the parts' handouts in list order. One shard per part, counted by that part in every round,
// keeps a shard's table with one thread instead of moving it between the cores' caches.
void count_rounds(const WordList& list, std::vector<ShardCounter>& shards,
                  std::size_t round_words) {
    const std::size_t parts = shards.size();
    std::vector<PartHandout> handouts(parts);
    for (std::size_t round = 0; round < list.size(); round += round_words) {
        const std::size_t round_end = std::min(list.size(), round + round_words);
        const std::vector<std::size_t> stretches =
            block_bounds(round_end - round, parts, kStretchBlock);
        run_tasks(parts, [&](std::size_t p) {
            handouts[p].hand_out(list, round + stretches[p], round + stretches[p + 1],
                                 shards.size());
        });
        run_tasks(parts, [&](std::size_t s) {
            for (const PartHandout& part : handouts) {
                const std::size_t begin = part.shard_starts[s];
                shards[s].add(list, part.placed.data() + begin, part.shard_starts[s + 1] - begin);
            }
        });
    }
}

// One bit per position of the list, set at the first position of every distinct word, and for
// every 64 positions the number of bits set before them.
class FirstPositions {
public:
    FirstPositions(std::size_t positions, unsigned parts)
        : bits_(populated_vector<std::vector<std::uint64_t>>((positions + 63) / 64, parts)),
          ranks_(populated_vector<std::vector<std::uint32_t>>(bits_.size(), parts)) {}

    // Safe from several threads at once.
    void mark(std::uint32_t position) noexcept {
        std::atomic_ref<std::uint64_t>(bits_[position / 64])
            .fetch_or(std::uint64_t{1} << (position % 64), std::memory_order_relaxed);
    }

    std::size_t blocks() const noexcept { return bits_.size(); }
    std::uint64_t block(std::size_t b) const noexcept { return bits_[b]; }

    // Sets every block's rank, in parts at once; gives the number of marked positions.
    std::size_t rank_blocks(unsigned parts) {
        const std::vector<std::size_t> bounds = block_bounds(bits_.size(), parts, 1);
        std::vector<std::size_t> before(parts + 1, 0);
        run_tasks(parts, [&](std::size_t p) {
            for (std::size_t b = bounds[p]; b < bounds[p + 1]; ++b)
                before[p + 1] += static_cast<std::size_t>(std::popcount(bits_[b]));
        });
        std::partial_sum(before.begin(), before.end(), before.begin());
        run_tasks(parts, [&](std::size_t p) {
            std::size_t rank = before[p];
            for (std::size_t b = bounds[p]; b < bounds[p + 1]; ++b) {
                ranks_[b] = static_cast<std::uint32_t>(rank);
                rank += static_cast<std::size_t>(std::popcount(bits_[b]));
            }
        });
        return before[parts];
    }

    // The number of marked positions before `position`: a marked word's place in the result.
    std::size_t rank(std::uint32_t position) const noexcept {
        const std::uint64_t below = (std::uint64_t{1} << (position % 64)) - 1;
        return ranks_[position / 64] +
               static_cast<std::size_t>(std::popcount(bits_[position / 64] & below));
    }

private:
    std::vector<std::uint64_t> bits_;
    std::vector<std::uint32_t> ranks_;
};

// Calls visit(position) for each marked position of blocks [from, to), in order.
template <typename Visit>
void for_each_marked(const FirstPositions& marks, std::size_t from, std::size_t to, Visit visit) {
    for (std::size_t b = from; b < to; ++b) {
        for (std::uint64_t bits = marks.block(b); bits != 0; bits &= bits - 1) {
            visit(static_cast<std::uint32_t>(b * 64 + std::countr_zero(bits)));
        }
    }
}

// The distinct words in first-occurrence order: each stretch of the bitmap first measures its
// words, then copies them to its place in the arena and writes their ends.
// Like the one-thread count, the result reserves room for every word of the list (address
// space, not memory), so that words an edit adds go in without moving the buffers.
WordList ordered_words(const WordList& list, const FirstPositions& marks, unsigned parts) {
    const std::vector<std::size_t> blocks = block_bounds(marks.blocks(), parts, 1);
    std::vector<std::size_t> words(parts + 1, 0);
    std::vector<std::size_t> bytes(parts + 1, 0);
    run_tasks(parts, [&](std::size_t p) {
        for_each_marked(marks, blocks[p], blocks[p + 1], [&](std::uint32_t position) {
            ++words[p + 1];
            bytes[p + 1] += list[position].size();
        });
    });
    std::partial_sum(words.begin(), words.end(), words.begin());
    std::partial_sum(bytes.begin(), bytes.end(), bytes.begin());
    std::string arena;
    reserve_huge(arena, std::max(bytes[parts], list.byte_size()));
    populate_pages(arena.data(), bytes[parts], parts);
    arena.resize(bytes[parts]);
    WordEnds ends;
    ends.reserve(list.size());
    std::uint32_t* const room = ends.open_room(words[parts]);
    run_tasks(parts, [&](std::size_t p) {
        std::size_t word = words[p];
        std::size_t at = bytes[p];
        for (std::size_t b = blocks[p]; b < blocks[p + 1]; ++b) {
            for_each_marked(marks, b, b + 1, [&](std::uint32_t position) {
                const std::string_view w = list[position];
                std::memcpy(arena.data() + at, w.data(), w.size());
                at += w.size();
                room[word++] = static_cast<std::uint32_t>(at);
            });
        }
    });
    ends.close_room(words[parts], bytes[parts]);
    return WordList(std::move(arena), std::move(ends));
}

// Larger rounds keep a part on its own shard's table for longer, but what a round hands out
// costs 18 bytes a word: a sixteenth of the list, between a quarter and two million words.
std::size_t round_words_for(std::size_t words) noexcept {
    return std::clamp<std::size_t>(words / 16, std::size_t{1} << 18, std::size_t{1} << 21);
}

}  // namespace

bool fits_count_in_parts(const WordList& words) noexcept {
    return words.size() < std::numeric_limits<std::uint32_t>::max();
}

std::optional<CountedWords> count_in_parts(const WordList& list, unsigned parts,
                                           std::size_t round_words) {
    parts = std::max(1U, parts);
    // A guess at the distinct words that keeps regrowth of the tables rare for natural text.
    const std::size_t expected = std::min<std::size_t>(list.size() / 8, std::size_t{1} << 21);
    const std::size_t expected_bytes = 2 * (list.byte_size() + 13 * expected) / parts;
    std::vector<ShardCounter> shards(parts);  // one per part
    run_tasks(parts, [&](std::size_t s) { shards[s].prepare(expected / parts, expected_bytes); });
    try {
        count_rounds(list, shards, round_words == 0 ? round_words_for(list.size()) : round_words);
    } catch (const ShardOverflow&) {
        return std::nullopt;
    }
    FirstPositions marks(list.size(), parts);
    run_tasks(parts, [&](std::size_t s) {
        shards[s].drop_table();
        shards[s].for_each([&](std::uint32_t first, std::uint32_t) { marks.mark(first); });
    });
    const std::size_t distinct = marks.rank_blocks(parts);
    CountedWords result;
    result.counts = populated_vector<std::vector<std::uint64_t>>(distinct, parts, list.size());
    run_tasks(parts, [&](std::size_t s) {
        shards[s].for_each([&](std::uint32_t first, std::uint32_t count) {
            result.counts[marks.rank(first)] = count;
        });
    });
    // The shards go before the distinct words are copied out, so that the two never take
    // memory at once: that moment was the open's peak. They went to the allocator's free
    // lists, where nothing of the open reuses them; handed back, they add nothing to it.
    shards.clear();
    malloc_trim(0);
    result.words = ordered_words(list, marks, parts);
    return result;
}

}  // namespace tessary
