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
#include "engine/support/huge_pages.h"
#include "engine/support/parallel_tasks.h"
#include "engine/table/word_table_cache.h"

namespace tessary {
namespace {

// Comparing two keys as integers orders two words by their first eight bytes, so the words
// themselves are read only when the keys are equal.
struct Head {
    std::uint64_t key;  // the first eight bytes in the order's direction, big-endian, 0-padded
    std::uint32_t row;
};

std::uint64_t head_key(std::string_view word, ByteOrder order) noexcept {
    // "ab" gives 0x6162000000000000 forward and 0x6261000000000000 reversed. The zero padding puts
    // a short word before its extensions, but "a" and "a" followed by a zero byte share a key, so
    // an equal key does not prove equal words.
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
    // Plain char may be signed, which would put bytes from 0x80 up before ASCII. The cast keeps
    // this direction in step with the forward compare and with the unsigned keys.
    const auto byte = [](char c) { return static_cast<unsigned char>(c); };
    return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend(),
                                        [&](char x, char y) { return byte(x) < byte(y); });
}

}  // namespace

// `words` is indexed by row number, not by position in `rows`, so `rows` may be any subset of the
// table's rows.
std::vector<std::uint32_t> sort_rows_by_bytes(std::span<const std::string_view> words,
                                              std::span<const std::uint32_t> rows, ByteOrder order,
                                              unsigned threads) {
    // Bucketed by the first byte, each part counting and then placing its own stretch of rows;
    // then each part sorts a run of buckets.
    constexpr std::size_t kBuckets = 256;
    const std::size_t n = rows.size();
    // 10,000 rows with eight threads give two parts; fewer than 8,192 rows, or a thread count of
    // 0, give one.
    const std::size_t parts = std::max<std::size_t>(1, std::min<std::size_t>(threads, n / 4096));
    // Ten rows in three parts split at 0, 3, 6 and 10. Counting and placing must use the same
    // split, because each part's places are worked out from the rows it counted itself.
    const auto stretch = [&](std::size_t p) { return n * p / parts; };
    std::vector<Head> unsorted = populated_vector<std::vector<Head>>(n, threads);
    std::vector<std::array<std::size_t, kBuckets>> counts(parts);
    run_tasks(parts, [&](std::size_t p) {
        counts[p].fill(0);
        for (std::size_t i = stretch(p); i < stretch(p + 1); ++i) {
            unsorted[i] = {head_key(words[rows[i]], order), rows[i]};
            // The top byte of the key is the word's first byte in the chosen direction. An empty
            // word has key 0 and lands in bucket 0.
            ++counts[p][unsorted[i].key >> 56];
        }
    });
    std::vector<std::size_t> starts(kBuckets + 1, 0);
    for (std::size_t b = 0; b < kBuckets; ++b) {
        starts[b + 1] = starts[b];
        // If bucket b starts at 10 and two parts counted 3 and 2 rows in it, they place theirs
        // from 10 and from 13, and the next bucket starts at 15. The stretches never overlap, so
        // the parts can write to `heads` at once without a lock.
        for (std::size_t p = 0; p < parts; ++p) {
            const std::size_t c = counts[p][b];
            counts[p][b] = starts[b + 1];  // now where part p places its first row of bucket b
            starts[b + 1] += c;
        }
    }
    std::vector<Head> heads = populated_vector<std::vector<Head>>(n, threads);
    run_tasks(parts, [&](std::size_t p) {
        for (std::size_t i = stretch(p); i < stretch(p + 1); ++i)
            heads[counts[p][unsorted[i].key >> 56]++] = unsorted[i];
    });
    // Swapping with an empty vector gives the buffer back before the result is allocated; clear()
    // would keep its capacity.
    std::vector<Head>().swap(unsorted);
    // A part gets whole buckets, from firsts[part] up to firsts[part + 1]. Buckets already stand
    // in first-byte order, so no merge is needed after the parts have sorted theirs.
    const std::vector<std::size_t> firsts = bucket_bounds(starts, std::max(1u, threads));
    std::vector<std::uint32_t> sorted = populated_vector<std::vector<std::uint32_t>>(n, threads);
    run_tasks(firsts.size() - 1, [&](std::size_t part) {
        const auto before = [&](const Head& a, const Head& b) {
            if (a.key != b.key) return a.key < b.key;
            return bytes_before(words[a.row], words[b.row], order);
        };
        for (std::size_t b = firsts[part]; b < firsts[part + 1]; ++b) {
            const auto begin = heads.begin() + static_cast<std::ptrdiff_t>(starts[b]);
            const auto end = heads.begin() + static_cast<std::ptrdiff_t>(starts[b + 1]);
            // std::sort is not stable, so rows whose words are equal come out in no promised
            // order.
            std::sort(begin, end, before);
            for (std::size_t i = starts[b]; i < starts[b + 1]; ++i) sorted[i] = heads[i].row;
        }
    });
    return sorted;
}

std::vector<std::uint32_t> rows_in_word_order(const WordTable& table, unsigned threads) {
    // The rows in first-occurrence order, so that the Word order's ties by index are ties by
    // first occurrence.
    const std::size_t n = table.row_count();
    std::uint32_t last = 0;
    for (std::size_t r = 0; r < n; ++r) last = std::max(last, table.first_occurrence(r));
    constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    // Rows with first occurrences 5, 0 and 2 fill this as 1, none, 2, none, none, 0, which the
    // erase closes up to 1, 2, 0. Two rows sharing a first occurrence would lose one of them. The
    // size follows the largest first occurrence, not the number of rows.
    std::vector<std::uint32_t> row_of(n == 0 ? 0 : std::size_t{last} + 1, kNone);
    for (std::size_t r = 0; r < n; ++r)
        row_of[table.first_occurrence(r)] = static_cast<std::uint32_t>(r);
    std::erase(row_of, kNone);
    CountedWords words;
    for (const std::uint32_t row : row_of) words.words.push_back(table.word(row));
    std::vector<std::uint32_t> order = order_by_word(words, std::max(1u, threads)).order;
    // The order holds positions in `words`, which match positions in `row_of`, so each is turned
    // back into a table row.
    for (std::uint32_t& at : order) at = row_of[at];
    return order;
}

std::vector<std::uint32_t> priority_order(const WordTable& table, unsigned threads,
                                          bool rows_in_word_order) {
    std::vector<std::uint32_t> by_word;
    // The flag is taken at its word: were the table in another order, equal counts would follow
    // that order instead.
    if (rows_in_word_order) {
        by_word.resize(table.row_count());
        for (std::size_t r = 0; r < by_word.size(); ++r) by_word[r] = static_cast<std::uint32_t>(r);
    } else {
        // The parameter hides the function of the same name, hence the qualified call.
        by_word = tessary::rows_in_word_order(table, threads);
    }
    // A stable ascending sort of (most - count) over the Word order.
    std::uint64_t most = 0;
    for (const std::uint32_t row : by_word) most = std::max(most, table.count(row));
    std::vector<std::uint64_t> fewer(by_word.size());
    // Counts 5, 9, 5 become 4, 0, 4, which sort to positions 1, 0, 2: the highest count first and
    // the tie still in the Word order. Reversing an ascending sort of the counts would turn the
    // ties round as well.
    for (std::size_t i = 0; i < by_word.size(); ++i) fewer[i] = most - table.count(by_word[i]);
    std::vector<std::uint32_t> order = order_by_value(fewer).order;
    for (std::uint32_t& at : order) at = by_word[at];
    return order;
}

// A pair holds one row in its upper 32 bits and the other in its lower 32, both below `rows`. It
// is stored once under each row, hence twice as many neighbours as pairs.
SlipNeighbours::SlipNeighbours(std::size_t rows, const std::vector<std::uint64_t>& pairs)
    : starts_(rows + 1, 0), others_(2 * pairs.size()) {
    for (const std::uint64_t pair : pairs) {
        // Counts go one slot up so that the running sum leaves each row's start in its own slot.
        // Three rows with pairs (0,2) and (1,2) count as 0, 1, 1, 2 and sum to 0, 1, 2, 4.
        ++starts_[(pair >> 32) + 1];
        ++starts_[static_cast<std::uint32_t>(pair) + 1];
    }
    for (std::size_t r = 1; r <= rows; ++r) starts_[r] += starts_[r - 1];
    // The write positions advance in a copy, since of() needs the starts unchanged.
    std::vector<std::size_t> next(starts_.begin(), starts_.end() - 1);
    for (const std::uint64_t pair : pairs) {
        const auto low = static_cast<std::uint32_t>(pair >> 32);
        const auto high = static_cast<std::uint32_t>(pair);
        others_[next[low]++] = high;
        others_[next[high]++] = low;
    }
}

}  // namespace tessary
