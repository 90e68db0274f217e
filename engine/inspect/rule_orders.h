// The orders the rules walk: the rows in byte order (forward or of the reversed bytes), in the
// Word order, and in the priority order; and the slip neighbours of each row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tessary {

class WordTable;

enum class ByteOrder {
    Forward,   // the words' bytes from the first
    Reversed,  // the words' bytes from the last
};

// `rows` sorted by their words' bytes (unsigned), in parts at once; `words` holds each row's
// word.
std::vector<std::uint32_t> sort_rows_by_bytes(std::span<const std::string_view> words,
                                              std::span<const std::uint32_t> rows, ByteOrder order,
                                              unsigned threads);

// Every row of `table` in the Word order ascending, ties by first occurrence, as the table's
// Word sort has them.
std::vector<std::uint32_t> rows_in_word_order(const WordTable& table, unsigned threads);

// Every row of `table` by count descending, then in the Word order: the rows as they stand
// when `rows_in_word_order` says the table is sorted so, else as rows_in_word_order gives them.
std::vector<std::uint32_t> priority_order(const WordTable& table, unsigned threads,
                                          bool rows_in_word_order);

// The rows each row is one slip apart from, from the pairs of find_slip_pairs.
class SlipNeighbours {
public:
    SlipNeighbours(std::size_t rows, const std::vector<std::uint64_t>& pairs);
    std::span<const std::uint32_t> of(std::uint32_t row) const noexcept {
        return {others_.data() + starts_[row], others_.data() + starts_[row + 1]};
    }

private:
    std::vector<std::size_t> starts_;    // per row, then the end
    std::vector<std::uint32_t> others_;  // the neighbours of each row together
};

}  // namespace tessary
