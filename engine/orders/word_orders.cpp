// Stable orders of counted distinct words: sort keys for Word, radix sorts for the numbers.
#include "engine/orders/word_orders.h"

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/orders/word_sort_key.h"
#include "engine/support/huge_pages.h"
#include "engine/support/parallel_tasks.h"
#include "engine/unicode/unicode_text.h"

namespace tessary {
namespace {

// A word's place in the sort: the first eight bytes of its key and the key's size, capped.
struct PrefixEntry {
    static constexpr std::uint32_t kLong = 9;  // any key longer than the prefix

    std::uint64_t prefix;
    std::uint32_t index;
    std::uint32_t size;  // the key's size, or kLong
};

// The sort keys of all words. An ASCII word's key is its own bytes mapped one by one, so only
// the keys of the other words are stored. They are built in parts at once, each a run of whole
// blocks of 64 words with an arena of its own.
class SortKeys {
public:
    SortKeys(const WordList& words, std::size_t parts) : words_(words) {
        const std::size_t n = words.size();
        const std::vector<std::size_t> bounds = block_bounds(n, parts, 64);
        parts_.resize(bounds.size() - 1);
        blocks_.resize((n + 63) / 64);
        std::vector<SortKeyCompaction> compactions(parts_.size());
        run_tasks(parts_.size(), [&](std::size_t p) {
            build_part(p, bounds[p], bounds[p + 1]);
            compactions[p].note_codes(parts_[p].keys);
        });
        // Keys of different parts compare as before: one byte value per code for all parts.
        for (std::size_t p = 1; p < compactions.size(); ++p) compactions[0].merge(compactions[p]);
        if (!compactions[0].assign_bytes()) return;
        run_tasks(parts_.size(),
                  [&](std::size_t p) { compactions[0].rewrite(parts_[p].keys, parts_[p].ends); });
    }

    // The first eight key bytes, big-endian, zero-padded: orders like the key wherever it
    // differs from another's.
    PrefixEntry entry(std::size_t k) const noexcept {
        const Key key = (*this)[k];
        std::uint64_t value = 0;
        const std::size_t n = std::min<std::size_t>(key.size, 8);
        for (std::size_t i = 0; i < n; ++i) value |= std::uint64_t{key.byte(i)} << (56 - 8 * i);
        return {value, static_cast<std::uint32_t>(k),
                static_cast<std::uint32_t>(std::min<std::size_t>(key.size, PrefixEntry::kLong))};
    }

    // Hints that the key of word k will be read soon: first where it lies, then its bytes.
    void prefetch_bounds(std::size_t k) const noexcept {
        __builtin_prefetch(&blocks_[k / 64]);
        words_.prefetch_bounds(k);
    }
    void prefetch_bytes(std::size_t k) const noexcept { __builtin_prefetch((*this)[k].data); }

    // Every word's first key byte, as it stands at the top of entry(k).prefix (0 for an empty
    // key): the keys walked in order, each part at once with the others.
    std::vector<std::uint8_t> first_bytes() const {
        std::vector<std::uint8_t> firsts(words_.size());
        run_tasks(parts_.size(), [&](std::size_t p) {
            const KeyPart& part = parts_[p];
            std::size_t slot = 0;
            std::size_t key_begin = 0;
            for (std::size_t k = part.begin; k < part.end; ++k) {
                if ((blocks_[k / 64].stored >> (k % 64) & 1) == 0) {
                    const std::string_view word = words_[k];
                    firsts[k] =
                        word.empty() ? 0 : ascii_sort_key_byte(static_cast<unsigned char>(word[0]));
                    continue;
                }
                const std::size_t key_end = part.ends[slot++];
                firsts[k] =
                    key_end == key_begin ? 0 : static_cast<std::uint8_t>(part.keys[key_begin]);
                key_begin = key_end;
            }
        });
        return firsts;
    }

    // The order of two entries' keys. Where the prefixes are equal and one key fits in its
    // prefix, that key is the start of the other, so the sizes decide without reading the keys.
    int compare(const PrefixEntry& a, const PrefixEntry& b) const noexcept {
        if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
        if (std::min(a.size, b.size) < PrefixEntry::kLong)
            return (a.size > b.size) - (a.size < b.size);
        return compare(a.index, b.index);
    }

    // Negative, zero or positive as the keys of words a and b compare as byte strings.
    int compare(std::size_t a, std::size_t b) const noexcept {
        const Key x = (*this)[a];
        const Key y = (*this)[b];
        const std::size_t n = std::min(x.size, y.size);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t bx = x.byte(i);
            const std::uint8_t by = y.byte(i);
            if (bx != by) return bx < by ? -1 : 1;
        }
        return (x.size > y.size) - (x.size < y.size);
    }

private:
    struct Key {
        const char* data;
        std::size_t size;
        bool mapped;  // an ASCII word's bytes, to be mapped
        std::uint8_t byte(std::size_t i) const noexcept {
            const auto c = static_cast<unsigned char>(data[i]);
            return mapped ? ascii_sort_key_byte(c) : c;
        }
    };

    Key operator[](std::size_t k) const noexcept {
        const Block& block = blocks_[k / 64];
        const std::uint64_t bit = std::uint64_t{1} << (k % 64);
        if ((block.stored & bit) == 0) {
            const std::string_view word = words_[k];
            return {word.data(), word.size(), true};
        }
        const KeyPart& part = parts_[block.part];
        const std::size_t slot =
            block.stored_before + static_cast<std::size_t>(std::popcount(block.stored & (bit - 1)));
        const std::size_t begin = slot == 0 ? 0 : part.ends[slot - 1];
        return {part.keys.data() + begin, part.ends[slot] - begin, false};
    }

    // The keys of the non-ASCII words in [begin, end), into part p.
    void build_part(std::size_t p, std::size_t begin, std::size_t end) {
        KeyPart& part = parts_[p];
        part.begin = begin;
        part.end = end;
        std::size_t bytes = 0;
        if (end > begin) {
            bytes = static_cast<std::size_t>(words_[end - 1].data() - words_[begin].data()) +
                    words_[end - 1].size();
        }
        // Grown one doubling at a time, the keys would be copied and faulted in again and again.
        reserve_huge(part.keys, 2 * bytes + 16);
        part.ends.reserve(end - begin);
        std::string scratch;
        for (std::size_t k = begin; k < end; ++k) {
            Block& block = blocks_[k / 64];
            if (k % 64 == 0) {
                block.stored_before = static_cast<std::uint32_t>(part.ends.size());
                block.part = static_cast<std::uint32_t>(p);
            }
            const std::string_view word = words_[k];
            if (is_ascii(word)) continue;
            block.stored |= std::uint64_t{1} << (k % 64);
            append_word_sort_key(word, part.keys, scratch);
            part.ends.push_back(part.keys.size());
        }
    }

    // Which of 64 words have a stored key, and how many stored keys of their part come before
    // them: a quarter of a byte per word instead of a slot of four.
    struct Block {
        std::uint64_t stored = 0;  // bit i: word 64 b + i
        std::uint32_t stored_before = 0;
        std::uint32_t part = 0;  // the part that holds the block's keys
    };

    // Stored keys of the words [begin, end), one after another.
    struct KeyPart {
        std::string keys;
        WordEnds ends;
        std::size_t begin = 0;
        std::size_t end = 0;
    };

    const WordList& words_;
    std::vector<Block> blocks_;
    std::vector<KeyPart> parts_;
};

// Every word's index, placed by a stable counting sort on the first key byte;
// `bucket_starts` receives where each value of that byte starts, and the end after them.
std::vector<std::uint32_t> order_by_first_byte(const SortKeys& keys, std::size_t n,
                                               std::vector<std::size_t>& bucket_starts) {
    const std::vector<std::uint8_t> firsts = keys.first_bytes();
    bucket_starts.assign(std::size_t{256} + 1, 0);
    for (const std::uint8_t first : firsts) ++bucket_starts[first + 1];
    std::partial_sum(bucket_starts.begin(), bucket_starts.end(), bucket_starts.begin());
    std::vector<std::uint32_t> order;
    reserve_huge(order, n);
    order.resize(n);
    std::vector<std::size_t> next(bucket_starts.begin(), bucket_starts.end() - 1);
    for (std::size_t k = 0; k < n; ++k) order[next[firsts[k]]++] = static_cast<std::uint32_t>(k);
    return order;
}

// Sorts entries that share their first key byte by prefix, keeping the order of equal
// prefixes: a least-significant-digit radix sort on the other seven bytes, skipping the bytes
// where all entries agree; small groups by insertion. A bucket usually stays in cache.
void sort_bucket_by_prefix(PrefixEntry* entries, std::size_t n, std::vector<PrefixEntry>& scratch) {
    if (n < 48) {
        for (std::size_t i = 1; i < n; ++i) {
            const PrefixEntry entry = entries[i];
            std::size_t j = i;
            for (; j > 0 && entries[j - 1].prefix > entry.prefix; --j) entries[j] = entries[j - 1];
            entries[j] = entry;
        }
        return;
    }
    constexpr unsigned kDigits = 7;
    std::array<std::array<std::size_t, 256>, kDigits> counts{};
    for (std::size_t i = 0; i < n; ++i) {
        for (unsigned d = 0; d < kDigits; ++d) ++counts[d][(entries[i].prefix >> (8 * d)) & 0xFF];
    }
    scratch.resize(std::max(scratch.size(), n));
    PrefixEntry* from = entries;
    PrefixEntry* to = scratch.data();
    for (unsigned d = 0; d < kDigits; ++d) {
        std::array<std::size_t, 256>& starts = counts[d];
        if (starts[(from[0].prefix >> (8 * d)) & 0xFF] == n) continue;
        std::size_t sum = 0;
        for (std::size_t& start : starts) sum += std::exchange(start, sum);
        for (std::size_t i = 0; i < n; ++i)
            to[starts[(from[i].prefix >> (8 * d)) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    if (from != entries) std::copy(from, from + n, entries);
}

template <typename Value>
AscendingOrder stable_radix_order(const std::vector<Value>& values) {
    constexpr unsigned kDigitBits = 16;
    const std::size_t n = values.size();
    AscendingOrder result;
    result.order = identity_order(n);
    const Value max = n == 0 ? 0 : *std::max_element(values.begin(), values.end());
    std::vector<std::uint32_t> scratch;
    reserve_huge(scratch, n);
    scratch.resize(n);
    for (unsigned shift = 0; shift < sizeof(Value) * 8 && (max >> shift) != 0;
         shift += kDigitBits) {
        // Only as many buckets as this digit can take: small lists stay cheap to sort.
        const std::size_t top_digit = std::min<std::size_t>(max >> shift, 0xFFFF);
        std::vector<std::size_t> starts(top_digit + 2, 0);
        const auto digit = [&](std::uint32_t k) {
            return static_cast<std::size_t>((values[k] >> shift) & 0xFFFF);
        };
        for (std::uint32_t k : result.order) ++starts[digit(k) + 1];
        std::partial_sum(starts.begin(), starts.end(), starts.begin());
        for (std::uint32_t k : result.order) scratch[starts[digit(k)]++] = k;
        result.order.swap(scratch);
    }
    result.tied_with_previous.resize(n);
    for (std::size_t i = 1; i < n; ++i) {
        result.tied_with_previous[i] = values[result.order[i]] == values[result.order[i - 1]];
    }
    return result;
}

}  // namespace

std::vector<std::uint32_t> identity_order(std::size_t n) {
    std::vector<std::uint32_t> order;
    reserve_huge(order, n);
    order.resize(n);
    std::iota(order.begin(), order.end(), 0u);
    return order;
}

namespace {

// Sorts the words of order[begin, end), which share their first key byte, by their keys,
// ties by index; appends the positions whose key equals the previous one's to `ties`. Only
// one bucket's entries are held at a time.
class BucketSorter {
public:
    // `largest` is the size of the largest bucket to sort.
    BucketSorter(const SortKeys& keys, std::size_t largest) : keys_(keys), entries_(largest) {}

    void sort(std::uint32_t* order, std::size_t begin, std::size_t end,
              std::vector<std::size_t>& ties) {
        const std::size_t n = end - begin;
        // The words of a bucket lie spread over the arena: where each word lies is fetched
        // kAhead words early, and its bytes half as early, once that has arrived.
        constexpr std::size_t kAhead = 32;
        for (std::size_t i = 0; i < n; ++i) {
            if (i + kAhead < n) keys_.prefetch_bounds(order[begin + i + kAhead]);
            if (i + kAhead / 2 < n) keys_.prefetch_bytes(order[begin + i + kAhead / 2]);
            entries_[i] = keys_.entry(order[begin + i]);
        }
        sort_bucket_by_prefix(entries_.data(), n, scratch_);
        // Runs of equal prefixes are ordered by their whole keys, ties by first occurrence.
        // Keys with different prefixes differ, so only neighbours within a run can be tied.
        const auto less = [&](const PrefixEntry& a, const PrefixEntry& b) {
            const int by_key = keys_.compare(a, b);
            return by_key != 0 ? by_key < 0 : a.index < b.index;
        };
        for (std::size_t run = 0; run < n;) {
            std::size_t run_end = run + 1;
            while (run_end < n && entries_[run_end].prefix == entries_[run].prefix) ++run_end;
            if (run_end - run > 1) {
                std::sort(entries_.data() + run, entries_.data() + run_end, less);
                for (std::size_t i = run + 1; i < run_end; ++i) {
                    if (keys_.compare(entries_[i], entries_[i - 1]) == 0) ties.push_back(begin + i);
                }
            }
            run = run_end;
        }
        for (std::size_t i = 0; i < n; ++i) order[begin + i] = entries_[i].index;
    }

private:
    const SortKeys& keys_;
    std::vector<PrefixEntry> entries_;
    std::vector<PrefixEntry> scratch_;
};

}  // namespace

AscendingOrder order_by_word(const CountedWords& counted, std::size_t parts) {
    const SortKeys keys(counted.words, parts);
    const std::size_t n = counted.words.size();
    std::vector<std::size_t> starts;
    AscendingOrder result;
    result.order = order_by_first_byte(keys, n, starts);
    // The buckets are independent: each part sorts a run of them holding its share of words.
    const std::vector<std::size_t> firsts = bucket_bounds(starts, parts);
    std::vector<std::vector<std::size_t>> ties(firsts.size() - 1);
    run_tasks(ties.size(), [&](std::size_t part) {
        const std::size_t first = firsts[part];
        const std::size_t last = firsts[part + 1];
        std::size_t largest = 0;
        for (std::size_t b = first; b < last; ++b) {
            largest = std::max(largest, starts[b + 1] - starts[b]);
        }
        BucketSorter sorter(keys, largest);
        for (std::size_t bucket = first; bucket < last; ++bucket) {
            sorter.sort(result.order.data(), starts[bucket], starts[bucket + 1], ties[part]);
        }
    });
    result.tied_with_previous.resize(n);
    for (const std::vector<std::size_t>& part_ties : ties) {
        for (std::size_t i : part_ties) result.tied_with_previous[i] = true;
    }
    return result;
}

AscendingOrder order_by_word(const CountedWords& counted) {
    // Below this many words a part costs more to hand out than it saves.
    constexpr std::size_t kMinWordsPerPart = std::size_t{1} << 15;
    return order_by_word(counted, parts_for(counted.words.size(), kMinWordsPerPart));
}

AscendingOrder lowered_word_order(const std::vector<std::uint32_t>& source_order,
                                  const std::vector<std::uint32_t>& altered_index,
                                  std::size_t count) {
    AscendingOrder result;
    reserve_huge(result.order, count);
    std::vector<bool> placed(count);
    for (std::uint32_t source : source_order) {
        const std::uint32_t word = altered_index[source];
        if (word == kDroppedWord || placed[word]) continue;
        placed[word] = true;
        result.order.push_back(word);
    }
    result.tied_with_previous.resize(count);
    return result;
}

AscendingOrder order_by_value(const std::vector<std::uint64_t>& values) {
    return stable_radix_order(values);
}

AscendingOrder order_by_value(const std::vector<std::uint32_t>& values) {
    return stable_radix_order(values);
}

std::vector<std::uint32_t> descending_from(const std::vector<std::uint32_t>& ascending,
                                           const TieFlags& tied_with_previous) {
    std::vector<std::uint32_t> descending;
    reserve_huge(descending, ascending.size());
    std::size_t group_end = ascending.size();
    while (group_end > 0) {
        std::size_t group_begin = group_end - 1;
        while (group_begin > 0 && tied_with_previous[group_begin]) --group_begin;
        descending.insert(descending.end(),
                          ascending.begin() + static_cast<std::ptrdiff_t>(group_begin),
                          ascending.begin() + static_cast<std::ptrdiff_t>(group_end));
        group_end = group_begin;
    }
    return descending;
}

}  // namespace tessary
