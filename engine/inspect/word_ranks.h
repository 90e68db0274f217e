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
    // `rows`: distinct rows, in any order.
    WordRanks(const WordTable& table, std::vector<std::uint32_t> rows);
    std::uint32_t operator[](std::uint32_t row) const noexcept { return rank_[row]; }
    std::uint32_t row_at(std::uint32_t rank) const noexcept { return rows_[rank]; }
    std::size_t size() const noexcept { return rows_.size(); }
    // The chosen rows in the Word order.
    const std::vector<std::uint32_t>& rows() const noexcept { return rows_; }

private:
    struct Head {
        std::uint64_t bytes;  // the word's sort key's first eight bytes, big-endian, zero-padded
        std::uint32_t row;
    };
    struct Tied {
        std::size_t begin, end;  // the key in tied_keys_
        std::uint32_t row;
    };

    void sort_rows(const WordTable& table, std::vector<std::uint32_t> rows);
    void sort_tied(const WordTable& table, Head* begin, Head* end);
    static std::uint64_t head_of(std::string_view key) noexcept;

    std::string tied_keys_;
    std::vector<Tied> tied_;
    std::string scratch_;
    std::vector<std::uint32_t> rank_;  // per table row; 0 for rows not chosen
    std::vector<std::uint32_t> rows_;  // in the Word order
};

}  // namespace tessary
