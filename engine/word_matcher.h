// WordMatcher: finds the entries of a word list equal to any of a set of words.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/word_list.h"

namespace tessary {

// Finds entries equal to any of a set of words: a plain comparison for one word, a length
// check and a hash lookup for many.
class WordMatcher {
public:
    // The words must outlive the matcher; a word given twice is found as its first.
    explicit WordMatcher(const std::vector<std::string_view>& words) {
        if (words.size() == 1) single_ = words[0];
        if (words.size() <= 1) return;
        index_.reserve(words.size());
        for (std::size_t i = 0; i < words.size(); ++i) {
            index_.try_emplace(words[i], static_cast<std::uint32_t>(i));
            if (words[i].size() < kLengthMarks)
                has_length_[words[i].size()] = true;
            else
                long_words_ = true;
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
        const auto it = index_.find(entry);
        return it == index_.end() ? kNone : it->second;
    }

    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

private:
    static constexpr std::size_t kLengthMarks = 256;
    std::unordered_map<std::string_view, std::uint32_t> index_;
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
