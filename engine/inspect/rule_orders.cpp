// The rules' orders: byte orders through eight-byte heads bucketed by their first byte and
// sorted in parts, the Word order through the table's own sort keys, and the priority order by
// a stable sort of the counts over the Word order.
#include "engine/inspect/rule_orders.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "engine/counting/word_counting.h"
#include "engine/orders/word_orders.h"
#include "engine/support/parallel_tasks.h"
#include "engine/table/word_table_cache.h"

namespace tessary {
namespace {

struct Head {
    std::uint64_t key;  // the first eight bytes in the order's direction, big-endian, 0-padded
    std::uint32_t row;
};

std::uint64_t head_key(std::string_view word, ByteOrder order) noexcept {
    std::uint64_t key = 0;
    const std::size_t n = word.size();
    for (std::size_t i = 0; i < 8; ++i) {
        unsigned byte = 0;
        if (i < n)
            byte =
                static_cast<unsigned char>(order == ByteOrder::Forward ? word[i] : word[n - 1 - i]);
        key = key << 8 | byte;
    }
    return key;
}

bool bytes_before(std::string_view a, std::string_view b, ByteOrder order) noexcept {
    if (order == ByteOrder::Forward) return a.compare(b) < 0;
    const auto byte = [](char c) { return static_cast<unsigned char>(c); };
    return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend(),
                                        [&](char x, char y) { return byte(x) < byte(y); });
}

}  // namespace

std::vector<std::uint32_t> sort_rows_by_bytes(const WordTable& table,
                                              std::span<const std::uint32_t> rows, ByteOrder order,
                                              unsigned threads) {
    // Bucketed by the first byte, then each part sorts its run of buckets.
    std::vector<std::size_t> starts(257, 0);
    std::vector<std::uint64_t> keys(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        keys[i] = head_key(table.word(rows[i]), order);
        ++starts[(keys[i] >> 56) + 1];
    }
    for (std::size_t b = 1; b < starts.size(); ++b) starts[b] += starts[b - 1];
    std::vector<Head> heads(rows.size());
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (std::size_t i = 0; i < rows.size(); ++i) heads[next[keys[i] >> 56]++] = {keys[i], rows[i]};
    std::vector<std::uint64_t>().swap(keys);
    const std::vector<std::size_t> firsts = bucket_bounds(starts, std::max(1u, threads));
    run_tasks(firsts.size() - 1, [&](std::size_t part) {
        const auto before = [&](const Head& a, const Head& b) {
            if (a.key != b.key) return a.key < b.key;
            return bytes_before(table.word(a.row), table.word(b.row), order);
        };
        for (std::size_t b = firsts[part]; b < firsts[part + 1]; ++b)
            std::sort(heads.begin() + static_cast<std::ptrdiff_t>(starts[b]),
                      heads.begin() + static_cast<std::ptrdiff_t>(starts[b + 1]), before);
    });
    std::vector<std::uint32_t> sorted(heads.size());
    for (std::size_t i = 0; i < heads.size(); ++i) sorted[i] = heads[i].row;
    return sorted;
}

std::vector<std::uint32_t> rows_in_word_order(const WordTable& table, unsigned threads) {
    // The rows in first-occurrence order, so that the Word order's ties by index are ties by
    // first occurrence.
    const std::size_t n = table.row_count();
    std::uint32_t last = 0;
    for (std::size_t r = 0; r < n; ++r) last = std::max(last, table.first_occurrence(r));
    constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> row_of(n == 0 ? 0 : std::size_t{last} + 1, kNone);
    for (std::size_t r = 0; r < n; ++r)
        row_of[table.first_occurrence(r)] = static_cast<std::uint32_t>(r);
    std::erase(row_of, kNone);
    CountedWords words;
    for (const std::uint32_t row : row_of) words.words.push_back(table.word(row));
    std::vector<std::uint32_t> order = order_by_word(words, std::max(1u, threads)).order;
    for (std::uint32_t& at : order) at = row_of[at];
    return order;
}

std::vector<std::uint32_t> priority_order(const WordTable& table, unsigned threads,
                                          bool rows_in_word_order) {
    std::vector<std::uint32_t> by_word;
    if (rows_in_word_order) {
        by_word.resize(table.row_count());
        for (std::size_t r = 0; r < by_word.size(); ++r) by_word[r] = static_cast<std::uint32_t>(r);
    } else {
        by_word = tessary::rows_in_word_order(table, threads);
    }
    // A stable ascending sort of (most - count) over the Word order.
    std::uint64_t most = 0;
    for (const std::uint32_t row : by_word) most = std::max(most, table.row(row).count);
    std::vector<std::uint64_t> fewer(by_word.size());
    for (std::size_t i = 0; i < by_word.size(); ++i) fewer[i] = most - table.row(by_word[i]).count;
    std::vector<std::uint32_t> order = order_by_value(fewer).order;
    for (std::uint32_t& at : order) at = by_word[at];
    return order;
}

SlipNeighbours::SlipNeighbours(std::size_t rows, const std::vector<std::uint64_t>& pairs)
    : starts_(rows + 1, 0), others_(2 * pairs.size()) {
    for (const std::uint64_t pair : pairs) {
        ++starts_[(pair >> 32) + 1];
        ++starts_[static_cast<std::uint32_t>(pair) + 1];
    }
    for (std::size_t r = 1; r <= rows; ++r) starts_[r] += starts_[r - 1];
    std::vector<std::size_t> next(starts_.begin(), starts_.end() - 1);
    for (const std::uint64_t pair : pairs) {
        const auto low = static_cast<std::uint32_t>(pair >> 32);
        const auto high = static_cast<std::uint32_t>(pair);
        others_[next[low]++] = high;
        others_[next[high]++] = low;
    }
}

}  // namespace tessary
