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

WordEnds WordEnds::high_part_copy() const {
    WordEnds copy;
    copy.wraps_ = wraps_;
    copy.first_wrap_ = first_wrap_;
    return copy;
}

}  // namespace tessary
