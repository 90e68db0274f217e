// WordEnds: growth and the rare arenas beyond 4 GiB.
#include "engine/word_ends.h"

#include <algorithm>

#include "engine/huge_pages.h"

namespace tessary {

void WordEnds::reserve(std::size_t n) {
    reserve_huge(low_, n);
}

std::size_t WordEnds::first_ending_after(std::size_t offset) const noexcept {
    std::size_t first = 0;
    for (std::size_t count = size(); count > 0;) {
        const std::size_t half = count / 2;
        if ((*this)[first + half] <= offset) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}

std::size_t WordEnds::high_after_wrap(std::size_t i) const noexcept {
    // Every wrap at or before word i adds 4 GiB to its end.
    const auto passed = std::upper_bound(wraps_.begin(), wraps_.end(), i) - wraps_.begin();
    return static_cast<std::size_t>(passed) << 32;
}

void WordEnds::add_wraps_at(std::size_t i, std::size_t end) {
    // A word longer than 4 GiB passes several boundaries at once.
    while (wraps_.size() < (end >> 32)) wraps_.push_back(i);
    first_wrap_ = wraps_.empty() ? kNoWrap : wraps_.front();
}

void WordEnds::drop_wraps_from(std::size_t first) {
    wraps_.erase(std::lower_bound(wraps_.begin(), wraps_.end(), first), wraps_.end());
    first_wrap_ = wraps_.empty() ? kNoWrap : wraps_.front();
}

void WordEnds::erase_words(const std::vector<std::size_t>& positions) {
    if (positions.empty()) return;
    const WordEnds old_high = high_part_copy();
    const std::size_t first = positions.front();
    drop_wraps_from(first);
    std::size_t previous_end = first == 0 ? 0 : old_end(old_high, first - 1);
    std::size_t removed_bytes = 0;
    std::size_t next = 0;  // the next position to remove
    std::size_t out = first;
    // Reads index i before writing index out <= i, so the pass works in place.
    for (std::size_t i = first; i < size(); ++i) {
        const std::size_t end = old_end(old_high, i);
        if (next < positions.size() && positions[next] == i) {
            removed_bytes += end - previous_end;
            ++next;
        } else {
            const std::size_t new_end = end - removed_bytes;
            if ((new_end >> 32) != wraps_.size()) [[unlikely]]
                add_wraps_at(out, new_end);
            low_[out++] = static_cast<std::uint32_t>(new_end);
        }
        previous_end = end;
    }
    low_.resize(out);
}

void WordEnds::insert_words(const std::vector<std::size_t>& positions,
                            const std::vector<std::size_t>& sizes) {
    if (positions.empty()) return;
    const WordEnds old_high = high_part_copy();
    const std::size_t first = positions.front();
    const std::size_t new_size = size() + positions.size();
    std::size_t added_total = 0;
    for (std::size_t bytes : sizes) added_total += bytes;
    const std::size_t old_total = empty() ? 0 : back();

    // The new wraps, found front to back while the old ends are still in place. A list that
    // stays below 4 GiB has none.
    std::vector<std::size_t> new_wraps(wraps_.begin(),
                                       std::lower_bound(wraps_.begin(), wraps_.end(), first));
    if (((old_total + added_total) >> 32) != 0) [[unlikely]] {
        std::size_t previous_end = first == 0 ? 0 : old_end(old_high, first - 1);
        std::size_t added = 0;
        std::size_t next = 0;
        for (std::size_t j = first; j < new_size; ++j) {
            std::size_t end;
            if (next < positions.size() && positions[next] == j) {
                end = previous_end + sizes[next];
                added += sizes[next++];
            } else {
                end = old_end(old_high, j - next) + added;
            }
            while (new_wraps.size() < (end >> 32)) new_wraps.push_back(j);
            previous_end = end;
        }
    }

    // Back to front: new index j reads only old indices <= j, which are not yet overwritten.
    low_.resize(new_size);
    std::size_t next = positions.size();  // inserted words before index j
    std::size_t added = added_total;      // their bytes
    for (std::size_t j = new_size; j-- > first;) {
        std::size_t end;
        if (next > 0 && positions[next - 1] == j) {
            --next;
            added -= sizes[next];
            const std::size_t old_words_before = j - next;
            end = (old_words_before == 0 ? 0 : old_end(old_high, old_words_before - 1)) + added +
                  sizes[next];
        } else {
            end = old_end(old_high, j - next) + added;
        }
        low_[j] = static_cast<std::uint32_t>(end);
    }
    wraps_ = std::move(new_wraps);
    first_wrap_ = wraps_.empty() ? kNoWrap : wraps_.front();
}

WordEnds WordEnds::high_part_copy() const {
    WordEnds copy;
    copy.wraps_ = wraps_;
    copy.first_wrap_ = first_wrap_;
    return copy;
}

}  // namespace tessary
