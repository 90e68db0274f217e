// Stable orders of counted distinct words: sort keys for Word, radix sorts for the numbers.
#include "engine/word_orders.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>

#include "engine/huge_pages.h"
#include "engine/unicode_text.h"
#include "engine/word_sort_key.h"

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
// the keys of the other words are stored.
class SortKeys {
public:
    explicit SortKeys(const WordList& words) : words_(words) {
        reserve_huge(slots_, words.size());
        // Grown one doubling at a time, the keys would be copied and faulted in again and again.
        reserve_huge(stored_, 2 * words.byte_size() + 16);
        stored_ends_.reserve(words.size());
        std::string scratch;
        for (std::string_view word : words) {
            if (is_ascii(word)) {
                slots_.push_back(kAscii);
                continue;
            }
            slots_.push_back(static_cast<std::uint32_t>(stored_ends_.size()));
            append_word_sort_key(word, stored_, scratch);
            stored_ends_.push_back(stored_.size());
        }
        compact_sort_keys(stored_, stored_ends_);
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

    // The first key byte, as it stands at the top of entry(k).prefix.
    std::size_t first_byte(std::size_t k) const noexcept {
        const Key key = (*this)[k];
        return key.size == 0 ? 0 : key.byte(0);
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
        const std::uint32_t slot = slots_[k];
        if (slot == kAscii) {
            const std::string_view word = words_[k];
            return {word.data(), word.size(), true};
        }
        const std::size_t begin = slot == 0 ? 0 : stored_ends_[slot - 1];
        return {stored_.data() + begin, stored_ends_[slot] - begin, false};
    }

    static constexpr std::uint32_t kAscii = ~std::uint32_t{0};

    const WordList& words_;
    std::vector<std::uint32_t> slots_;  // per word: kAscii, or the number of its stored key
    std::string stored_;                // the stored keys, one after another
    WordEnds stored_ends_;
};

std::size_t top_byte(std::uint64_t prefix) noexcept {
    return prefix >> 56;
}

// The entries of every word, placed by a stable counting sort on the first key byte;
// `bucket_ends` receives where each value of that byte ends. Few buckets keep the scattered
// writes of this one pass over all words close to sequential.
std::vector<PrefixEntry> entries_by_top_byte(const SortKeys& keys, std::size_t n,
                                             std::vector<std::size_t>& bucket_ends) {
    bucket_ends.assign(std::size_t{256} + 1, 0);
    for (std::size_t k = 0; k < n; ++k) ++bucket_ends[keys.first_byte(k) + 1];
    std::partial_sum(bucket_ends.begin(), bucket_ends.end(), bucket_ends.begin());
    std::vector<PrefixEntry> entries;
    reserve_huge(entries, n);
    entries.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        const PrefixEntry entry = keys.entry(k);
        entries[bucket_ends[top_byte(entry.prefix)]++] = entry;
    }
    return entries;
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

AscendingOrder order_by_word(const CountedWords& counted) {
    const SortKeys keys(counted.words);
    const std::size_t n = counted.words.size();
    std::vector<std::size_t> bucket_ends;
    std::vector<PrefixEntry> entries = entries_by_top_byte(keys, n, bucket_ends);
    std::vector<PrefixEntry> scratch;
    for (std::size_t bucket = 0, begin = 0; bucket + 1 < bucket_ends.size(); ++bucket) {
        sort_bucket_by_prefix(entries.data() + begin, bucket_ends[bucket] - begin, scratch);
        begin = bucket_ends[bucket];
    }
    // Runs of equal prefixes are ordered by their whole keys, ties by first occurrence. Keys
    // with different prefixes differ, so only neighbours within a run can be tied.
    const auto less = [&](const PrefixEntry& a, const PrefixEntry& b) {
        const int by_key = keys.compare(a, b);
        return by_key != 0 ? by_key < 0 : a.index < b.index;
    };
    AscendingOrder result;
    reserve_huge(result.order, n);
    result.tied_with_previous.resize(n);
    for (std::size_t begin = 0; begin < n;) {
        std::size_t end = begin + 1;
        while (end < n && entries[end].prefix == entries[begin].prefix) ++end;
        if (end - begin > 1) std::sort(entries.begin() + begin, entries.begin() + end, less);
        result.order.push_back(entries[begin].index);
        for (std::size_t i = begin + 1; i < end; ++i) {
            result.order.push_back(entries[i].index);
            result.tied_with_previous[i] = keys.compare(entries[i], entries[i - 1]) == 0;
        }
        begin = end;
    }
    return result;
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
        descending.insert(descending.end(), ascending.begin() + group_begin,
                          ascending.begin() + group_end);
        group_end = group_begin;
    }
    return descending;
}

}  // namespace tessary
