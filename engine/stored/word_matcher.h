// WordMatcher: finds the entries of a word list equal to any of a set of words.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/stored/word_list.h"
#include "engine/support/probe_table.h"
#include "engine/support/word_hash.h"

namespace tessary {

// Finds entries equal to any of a set of words: a plain comparison for one word; for many, a
// test of the size, then of a bit filter that rules out most other entries with one read from
// the cache, then a probe table of the words' indices whose slots keep hash tags.
class WordMatcher {
public:
    // The words must outlive the matcher; a word given twice is found as its first.
    explicit WordMatcher(const std::vector<std::string_view>& words) : words_(words) {
        if (words.size() == 1) single_ = words[0];
        if (words.size() <= 1) return;
        table_.reset(words.size());
        std::size_t filter_bits = 4096;
        while (filter_bits < 16 * words.size()) filter_bits *= 2;
        filter_.assign(filter_bits / 64, 0);
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (words[i].size() < kLengthMarks)
                has_length_[words[i].size()] = true;
            else
                long_words_ = true;
            const std::uint64_t h = hash_word(words[i]);
            filter_[filter_word(h)] |= filter_bit(h);
            // A word given twice keeps its first index.
            table_.find_or_insert(
                h, [&](std::uint32_t e) { return words[e - 1] == words[i]; },
                [&] { return static_cast<std::uint32_t>(i + 1); });
        }
    }

    // The size of the word when there is only one.
    std::optional<std::size_t> single_size() const {
        return single_ ? std::optional<std::size_t>(single_->size()) : std::nullopt;
    }

    // Whether some word has `size` bytes: most entries are ruled out by their size alone.
    bool has_size(std::size_t size) const {
        if (single_) return size == single_->size();
        return size < kLengthMarks ? has_length_[size] : long_words_;
    }

    // The index in `words` of the word equal to `entry`, which has_size accepted, or kNone.
    std::uint32_t find(std::string_view entry) const {
        if (single_) {
            // Many entries share the word's size: the first byte rules most of them out before
            // a call to compare the rest.
            if (!single_->empty() && entry[0] != single_->front()) return kNone;
            return entry == *single_ ? 0 : kNone;
        }
        const std::uint64_t h = hash_word(entry);
        if ((filter_[filter_word(h)] & filter_bit(h)) == 0) return kNone;
        const std::uint32_t found =
            table_.find(h, [&](std::uint32_t e) { return words_[e - 1] == entry; });
        return found == ProbeTable<TaggedSlot>::kEmpty ? kNone : found - 1;
    }

    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

private:
    // The filter takes bits of the hash that the table's slot does not use.
    std::size_t filter_word(std::uint64_t h) const { return (h >> 38) & (filter_.size() - 1); }
    static std::uint64_t filter_bit(std::uint64_t h) {
        return std::uint64_t{1} << ((h >> 32) & 63);
    }

    static constexpr std::size_t kLengthMarks = 256;
    const std::vector<std::string_view>& words_;
    ProbeTable<TaggedSlot> table_;  // word index + 1, tagged with the hash's high half
    std::vector<std::uint64_t> filter_;
    std::optional<std::string_view> single_;  // the word, when there is only one
    std::array<bool, kLengthMarks> has_length_{};
    bool long_words_ = false;
};

// Calls `visit(i, entry, w)` for every entry i of `list` equal to `matcher`'s word w, in order.
template <typename Visit>
void for_each_match(const WordList& list, const WordMatcher& matcher, Visit visit) {
    const auto found = [&](std::size_t i, std::string_view entry) {
        const std::uint32_t w = matcher.find(entry);
        if (w != WordMatcher::kNone) visit(i, entry, w);
    };
    if (const std::optional<std::size_t> size = matcher.single_size()) {
        // One size to test: the scan's tests run several words at a time.
        list.for_each_sized([n = *size](std::size_t s) { return s == n; }, found);
    } else {
        list.for_each_sized([&](std::size_t s) { return matcher.has_size(s); }, found);
    }
}

}  // namespace tessary
