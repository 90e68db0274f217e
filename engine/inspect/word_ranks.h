// WordRanks: chosen rows of a word table put in the Word order, the order the table's Word
// column sorts by, without sorting the whole table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

class WordTable;

// The place of each chosen row in the Word order, ties between words that the order calls
// equal (they differ in case only) by first occurrence, as in the table's own Word order.
class WordRanks {
public:
    // `rows`: distinct rows, in any order; sorted on `threads` threads, the same for any.
    WordRanks(const WordTable& table, std::vector<std::uint32_t> rows, unsigned threads = 1);
    std::uint32_t operator[](std::uint32_t row) const noexcept { return rank_[row]; }
    std::uint32_t row_at(std::uint32_t rank) const noexcept { return rows_[rank]; }
    std::size_t size() const noexcept { return rows_.size(); }
    // The chosen rows in the Word order.
    const std::vector<std::uint32_t>& rows() const noexcept { return rows_; }

    struct Head {
        std::uint64_t bytes;  // the word's sort key's first eight bytes, big-endian, zero-padded
        std::uint32_t row;
    };

private:
    void sort_rows(const WordTable& table, std::vector<std::uint32_t> rows, unsigned threads);

    std::vector<std::uint32_t> rank_;  // per table row; 0 for rows not chosen
    std::vector<std::uint32_t> rows_;  // in the Word order
};

}  // namespace tessary
