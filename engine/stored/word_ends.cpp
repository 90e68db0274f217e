// WordEnds: growth and the rare arenas beyond 4 GiB.
#include "engine/stored/word_ends.h"

#include <algorithm>

#include "engine/support/huge_pages.h"

namespace tessary {

void WordEnds::reserve(std::size_t n) {
    reserve_huge(low_, n);
}

std::uint32_t* WordEnds::open_room(std::size_t n) {
    wraps_.clear();
    first_wrap_ = kNoWrap;
    low_.clear();
    reserve_huge(low_, n);
    low_.resize(n);  // left unwritten: the callers' threads fault the pages in as they write
    return low_.data();
}

void WordEnds::close_room(std::size_t n, std::size_t arena_bytes) {
    // The room past the kept ends may have been written by parts whose ends moved down: its
    // pages go back to the system rather than stay resident, unused.
    release_pages(low_.data() + n, (low_.size() - n) * sizeof(std::uint32_t));
    low_.resize(n);
    if ((arena_bytes >> 32) == 0) return;
    for (std::size_t i = 1; i < n; ++i) {
        if (low_[i] < low_[i - 1]) wraps_.push_back(i);
    }
    first_wrap_ = wraps_.empty() ? kNoWrap : wraps_.front();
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
    if (stays_below_4g(0)) {
        // The runs between removed words move down as blocks, each lowered by the bytes removed
        // before it: a loop the compiler vectorises.
        std::uint32_t removed_bytes = 0;
        std::size_t out = positions.front();
        for (std::size_t k = 0; k < positions.size(); ++k) {
            const std::size_t p = positions[k];
            removed_bytes += low_[p] - (p == 0 ? 0 : low_[p - 1]);
            const std::size_t run_end = k + 1 < positions.size() ? positions[k + 1] : size();
            for (std::size_t i = p + 1; i < run_end; ++i) low_[out++] = low_[i] - removed_bytes;
        }
        low_.resize(out);
        return;
    }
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

std::size_t WordEnds::erase_within(const std::vector<std::size_t>& positions, std::size_t from,
                                   std::size_t to, std::size_t end,
                                   std::size_t first_begin) noexcept {
    const std::size_t first = positions[from];
    // As erase_words below 4 GiB: index p - 1 is read before anything at or after it is written.
    std::uint32_t removed_bytes = 0;
    std::size_t out = first;
    for (std::size_t k = from; k < to; ++k) {
        const std::size_t p = positions[k];
        const std::uint32_t begin =
            p == first ? static_cast<std::uint32_t>(first_begin) : low_[p - 1];
        removed_bytes += low_[p] - begin;
        const std::size_t run_end = k + 1 < to ? positions[k + 1] : end;
        for (std::size_t i = p + 1; i < run_end; ++i) low_[out++] = low_[i] - removed_bytes;
    }
    return out - first;
}

void WordEnds::move_down(std::size_t from, std::size_t count, std::size_t to,
                         std::size_t lower_by) noexcept {
    const auto lower = static_cast<std::uint32_t>(lower_by);
    for (std::size_t i = 0; i < count; ++i) low_[to + i] = low_[from + i] - lower;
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
    if (stays_below_4g(old_total + added_total)) {
        insert_words_below_4g(positions, sizes, added_total);
        return;
    }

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

void WordEnds::insert_words_below_4g(const std::vector<std::size_t>& positions,
                                     const std::vector<std::size_t>& sizes,
                                     std::size_t added_total) {
    // Back to front, as above, with the runs between inserted words raised as blocks.
    const std::size_t old_size = size();
    low_.resize(old_size + positions.size());
    auto added = static_cast<std::uint32_t>(added_total);
    std::size_t run_end = old_size;  // old index
    for (std::size_t k = positions.size(); k-- > 0;) {
        const std::size_t old_index = positions[k] - k;  // the old word that follows word k
        for (std::size_t i = run_end; i-- > old_index;) low_[i + k + 1] = low_[i] + added;
        added -= static_cast<std::uint32_t>(sizes[k]);
        low_[positions[k]] = (old_index == 0 ? 0 : low_[old_index - 1]) + added +
                             static_cast<std::uint32_t>(sizes[k]);
        run_end = old_index;
    }
}

void WordEnds::resize_words(const std::vector<std::size_t>& positions,
                            const std::vector<std::size_t>& new_sizes) {
    if (positions.empty()) return;
    std::size_t old_bytes = 0;
    std::size_t new_bytes = 0;
    for (std::size_t k = 0; k < positions.size(); ++k) {
        const std::size_t p = positions[k];
        old_bytes += (*this)[p] - (p == 0 ? 0 : (*this)[p - 1]);
        new_bytes += new_sizes[k];
    }
    if (!stays_below_4g(back() - old_bytes + new_bytes)) {
        erase_words(positions);
        insert_words(positions, new_sizes);
        return;
    }
    // Front to back: every end from the first position on moves by the bytes gained so far,
    // in 32-bit arithmetic that wraps back into range because every result does.
    std::uint32_t shift = 0;
    std::uint32_t old_previous = positions.front() == 0 ? 0 : low_[positions.front() - 1];
    for (std::size_t k = 0; k < positions.size(); ++k) {
        const std::size_t p = positions[k];
        const std::uint32_t old_end = low_[p];
        shift += static_cast<std::uint32_t>(new_sizes[k]) - (old_end - old_previous);
        low_[p] = old_end + shift;
        const std::size_t run_end = k + 1 < positions.size() ? positions[k + 1] : size();
        if (run_end > p + 1)
            old_previous = low_[run_end - 1];
        else
            old_previous = old_end;
        for (std::size_t i = p + 1; i < run_end; ++i) low_[i] += shift;
    }
}

WordEnds WordEnds::high_part_copy() const {
    WordEnds copy;
    copy.wraps_ = wraps_;
    copy.first_wrap_ = first_wrap_;
    return copy;
}

}  // namespace tessary
