// WordEnds: the ascending end offsets of the words of a byte arena, four bytes per word.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

#include "engine/support/uncleared_allocator.h"

namespace tessary {

// The end offsets are the largest buffer after the words themselves, so each keeps only its
// low 32 bits. An arena past 4 GiB still works: `wraps_` records, for every further 4 GiB,
// the first word whose end reaches it, and a list that never gets there pays one comparison.
class WordEnds {
public:
    WordEnds() = default;
    WordEnds(std::initializer_list<std::size_t> ends) {
        for (std::size_t end : ends) push_back(end);
    }

    std::size_t size() const noexcept { return low_.size(); }
    bool empty() const noexcept { return low_.empty(); }
    std::size_t operator[](std::size_t i) const noexcept { return low_[i] + high(i); }
    std::size_t back() const noexcept { return (*this)[size() - 1]; }

    // Reserves room for `n` ends, with huge pages when that is large.
    void reserve(std::size_t n);

    // Filling an empty WordEnds in parts at once: open_room(n) gives n places, not yet written,
    // for the low 32 bits of the ends; close_room(n, arena_bytes) keeps the first n, written in
    // ascending order of their ends, for an arena of `arena_bytes` bytes. Two neighbouring ends
    // must lie less than 4 GiB apart, so that each 4 GiB passed shows as a smaller low part.
    // The room past the n kept ends is given back to the system.
    std::uint32_t* open_room(std::size_t n);
    void close_room(std::size_t n, std::size_t arena_bytes);

    // Appends the end of the next word, which is not below the previous end.
    void push_back(std::size_t end) {
        if ((end >> 32) != wraps_.size()) [[unlikely]]
            add_wraps(end);
        low_.push_back(static_cast<std::uint32_t>(end));
    }

    // The first word whose end is above `offset`, or size().
    std::size_t first_ending_after(std::size_t offset) const noexcept;

    // Calls `visit(i, begin, end)` for every word i whose size `wanted_size(size)` accepts, in
    // order. Below 4 GiB the sizes of 64 words at a time are tested without a branch, so the
    // scan runs at memory speed however the sizes alternate; `wanted_size` must be cheap.
    template <typename WantedSize, typename Visit, typename Ahead>
    void for_each_sized(WantedSize wanted_size, Visit visit, Ahead ahead) const {
        if (!wraps_.empty()) {
            std::size_t begin = 0;
            for (std::size_t i = 0; i < size(); ++i) {
                const std::size_t end = (*this)[i];
                if (wanted_size(end - begin)) visit(i, begin, end);
                begin = end;
            }
            return;
        }
        const std::uint32_t* const low = low_.data();
        const std::size_t n = low_.size();
        if (n > 0 && wanted_size(std::size_t{low[0]})) visit(0, 0, std::size_t{low[0]});
        // The words of a block are tested together, and those wanted are announced to
        // `ahead(begin)` a few blocks before they are visited, so that reading them overlaps.
        constexpr std::size_t kBlock = 64;
        constexpr std::size_t kAhead = 4;
        const auto wanted_in = [&](std::size_t block) {
            if (block >= n) return std::uint64_t{0};
            const std::size_t count = std::min(kBlock, n - block);
            // previous[j] ends the word before word block + j (block is at least 1).
            const std::uint32_t* const previous = low + (block - 1);
            std::uint64_t wanted = 0;
            for (std::size_t j = 0; j < count; ++j)
                wanted |= std::uint64_t{wanted_size(std::size_t{previous[j + 1] - previous[j]})}
                          << j;
            for (std::uint64_t m = wanted; m != 0; m &= m - 1)
                ahead(std::size_t{previous[__builtin_ctzll(m)]});
            return wanted;
        };
        std::array<std::uint64_t, kAhead> pending{};
        for (std::size_t a = 0; a < kAhead; ++a) pending[a] = wanted_in(1 + a * kBlock);
        for (std::size_t block = 1, slot = 0; block < n;
             block += kBlock, slot = (slot + 1) % kAhead) {
            std::uint64_t wanted = std::exchange(pending[slot], wanted_in(block + kAhead * kBlock));
            while (wanted != 0) {
                const std::size_t i = block + static_cast<std::size_t>(__builtin_ctzll(wanted));
                wanted &= wanted - 1;
                visit(i, std::size_t{low[i - 1]}, std::size_t{low[i]});
            }
        }
    }

    // Hints that end i will be read soon.
    void prefetch(std::size_t i) const noexcept { __builtin_prefetch(low_.data() + i); }

    // Replaces every end from `first` on by `new_end(old end)`, in one pass in word order. The
    // new ends must stay ascending and must not exceed the old ones.
    template <typename NewEnd>
    void lower_from(std::size_t first, NewEnd new_end) {
        const WordEnds old_high = high_part_copy();
        drop_wraps_from(first);
        for (std::size_t i = first; i < size(); ++i) {
            const std::size_t end = new_end(low_[i] + old_high.high(i));
            if ((end >> 32) != wraps_.size()) [[unlikely]]
                add_wraps_at(i, end);
            low_[i] = static_cast<std::uint32_t>(end);
        }
    }

    // Removes the ends of the words at `positions` (ascending, distinct); every later end drops
    // by the bytes of the removed words before it. One pass from the first position on.
    void erase_words(const std::vector<std::size_t>& positions);

    // Erasing in stretches at once, while every end stays below 4 GiB (`below_4g`). First each
    // stretch [first, end) drops its words at positions[from, to) (all inside it) with
    // erase_within: the kept ends go to the stretch's start, each lowered by the bytes dropped
    // before it inside the stretch (`first_begin` is where word `first` begins); it gives how
    // many it kept. Stretches touch no ends but their own, so they may run at once. Then, in
    // order, move_down takes each stretch's kept ends to their place, lowered by the bytes
    // dropped before the stretch, and truncate drops the rest.
    bool below_4g() const noexcept { return wraps_.empty(); }
    std::size_t erase_within(const std::vector<std::size_t>& positions, std::size_t from,
                             std::size_t to, std::size_t end, std::size_t first_begin) noexcept;
    void move_down(std::size_t from, std::size_t count, std::size_t to,
                   std::size_t lower_by) noexcept;
    void truncate(std::size_t n) { low_.resize(n); }

    // Inserts words of `sizes[k]` bytes so that word k lands at `positions[k]` (ascending,
    // distinct) of the grown list; every later end rises by the bytes inserted before it.
    void insert_words(const std::vector<std::size_t>& positions,
                      const std::vector<std::size_t>& sizes);

    // Gives the words at `positions` (ascending, distinct) the sizes `new_sizes`; every later
    // end moves by the bytes gained or lost before it. One pass from the first position on.
    void resize_words(const std::vector<std::size_t>& positions,
                      const std::vector<std::size_t>& new_sizes);

    friend bool operator==(const WordEnds& a, const WordEnds& b) {
        return a.low_ == b.low_ && a.wraps_ == b.wraps_;
    }

private:
    static constexpr std::size_t kNoWrap = std::numeric_limits<std::size_t>::max();

    std::size_t high(std::size_t i) const noexcept {
        return i < first_wrap_ ? 0 : high_after_wrap(i);
    }
    std::size_t high_after_wrap(std::size_t i) const noexcept;
    void add_wraps(std::size_t end) { add_wraps_at(size(), end); }
    std::size_t old_end(const WordEnds& old_high, std::size_t i) const noexcept {
        return low_[i] + old_high.high(i);
    }
    void add_wraps_at(std::size_t i, std::size_t end);
    void insert_words_below_4g(const std::vector<std::size_t>& positions,
                               const std::vector<std::size_t>& sizes, std::size_t added_total);
    void drop_wraps_from(std::size_t first);
    WordEnds high_part_copy() const;  // the wraps alone, enough to answer high()
    // Whether every end is below 4 GiB and stays so when the arena grows to `new_total` bytes:
    // then the low 32 bits are the ends and the edits take their fast paths.
    bool stays_below_4g(std::size_t new_total) const noexcept {
        return wraps_.empty() && (new_total >> 32) == 0;
    }

    std::vector<std::uint32_t, UnclearedAllocator<std::uint32_t>> low_;
    std::vector<std::size_t> wraps_;  // wraps_[j]: the first word whose end is >= (j + 1) << 32
    std::size_t first_wrap_ = kNoWrap;
};

}  // namespace tessary
