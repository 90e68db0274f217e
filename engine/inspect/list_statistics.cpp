// ListStatistics: one pass over the shown rows for the length and count figures, and a sort of
// the words' first eight bytes for the prefix figures.
#include "engine/inspect/list_statistics.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "engine/counting/word_counting.h"
#include "engine/support/huge_pages.h"
#include "engine/support/memory_budget.h"
#include "engine/support/parallel_tasks.h"
#include "engine/support/uncleared_allocator.h"
#include "engine/unicode/unicode_text.h"
#include "engine/unicode/utf8.h"

namespace tessary {
namespace {

// Counts below this are tallied in a table; the few larger ones are kept and sorted.
constexpr std::uint64_t kSmallCounts = 4096;

// The records of a large table are placed first by their first two bytes; a small one is
// sorted whole.
constexpr std::size_t kBuckets = std::size_t{1} << 16;
constexpr std::size_t kRowsForBuckets = 4096;

// A word's place in the byte order: its first eight bytes and its size, capped.
struct PrefixRecord {
    static constexpr std::uint32_t kLong = 9;  // any size past the eight bytes

    std::uint64_t prefix;  // big-endian, zero-padded
    std::uint32_t size;    // in bytes, or kLong
    std::uint32_t row;

    std::size_t bucket() const noexcept { return prefix >> 48; }
};

// The records are all written by the pass that fills them: clearing them first would only
// touch the memory twice.
using Records = std::vector<PrefixRecord, UnclearedAllocator<PrefixRecord>>;

// What one part of the rows adds up to, on a cache line of its own, as each part fills its own
// at once.
struct alignas(64) PartSums {
    std::vector<std::uint64_t> distinct_by_length;
    std::vector<std::uint64_t> occurrences_by_length;
    std::vector<std::uint64_t> small_counts = std::vector<std::uint64_t>(kSmallCounts);
    std::vector<std::uint64_t> large_counts;
    std::vector<std::uint32_t> bucket_sizes;  // per bucket, when the records are placed
    std::uint64_t total = 0;

    void add(const PartSums& other) {
        const auto add_vector = [](std::vector<std::uint64_t>& to,
                                   const std::vector<std::uint64_t>& from) {
            if (to.size() < from.size()) to.resize(from.size());
            for (std::size_t i = 0; i < from.size(); ++i) to[i] += from[i];
        };
        add_vector(distinct_by_length, other.distinct_by_length);
        add_vector(occurrences_by_length, other.occurrences_by_length);
        add_vector(small_counts, other.small_counts);
        large_counts.insert(large_counts.end(), other.large_counts.begin(),
                            other.large_counts.end());
        total += other.total;
    }
};

std::uint64_t first_eight_bytes(std::string_view word) noexcept {
    std::uint64_t value = 0;
    if (word.size() >= 8) {
        std::memcpy(&value, word.data(), 8);
        if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap64(value);
        return value;
    }
    for (std::size_t i = 0; i < word.size(); ++i)
        value |= std::uint64_t{static_cast<unsigned char>(word[i])} << (56 - 8 * i);
    return value;
}

// The rows of a shown table, in display order.
class TableRows {
public:
    explicit TableRows(const WordTable& table) : table_(table) {}
    std::size_t size() const noexcept { return table_.row_count(); }
    std::string_view word(std::size_t i) const noexcept { return table_.word(i); }
    WordRow row(std::size_t i) const noexcept { return table_.row(i); }
    // Rows in display order jump around the distinct words: where a row lies is fetched
    // kAhead rows early, and its bytes half as early, once that has arrived.
    void prefetch(std::size_t i, std::size_t end) const noexcept {
        constexpr std::size_t kAhead = 32;
        if (i + kAhead < end) table_.prefetch_row(i + kAhead);
        if (i + kAhead / 2 < end) __builtin_prefetch(table_.word(i + kAhead / 2).data());
    }

private:
    const WordTable& table_;
};

// Counted words in their own order, which lies in memory as it is read.
class CountedRows {
public:
    explicit CountedRows(const CountedWords& counted) : counted_(counted) {}
    std::size_t size() const noexcept { return counted_.words.size(); }
    std::string_view word(std::size_t i) const noexcept { return counted_.words[i]; }
    WordRow row(std::size_t i) const noexcept {
        const std::string_view w = word(i);
        return {w, code_point_length(w), counted_.counts[i]};
    }
    void prefetch(std::size_t, std::size_t) const noexcept {}

private:
    const CountedWords& counted_;
};

// Rows [begin, end): their sums, and their records at the same places of `records`.
template <typename Rows>
void sum_rows(const Rows& table, std::size_t begin, std::size_t end, PartSums& sums,
              PrefixRecord* records) {
    for (std::size_t i = begin; i < end; ++i) {
        table.prefetch(i, end);
        const WordRow row = table.row(i);
        if (row.length >= sums.distinct_by_length.size()) {
            sums.distinct_by_length.resize(row.length + 1);
            sums.occurrences_by_length.resize(row.length + 1);
        }
        ++sums.distinct_by_length[row.length];
        sums.occurrences_by_length[row.length] += row.count;
        sums.total += row.count;
        if (row.count < kSmallCounts) {
            ++sums.small_counts[row.count];
        } else {
            sums.large_counts.push_back(row.count);
        }
        const PrefixRecord record{
            first_eight_bytes(row.word),
            static_cast<std::uint32_t>(std::min<std::size_t>(row.word.size(), PrefixRecord::kLong)),
            static_cast<std::uint32_t>(i)};
        if (!sums.bucket_sizes.empty()) ++sums.bucket_sizes[record.bucket()];
        records[i] = record;
    }
}

// Sorts records that share their first two bytes by prefix, keeping the order of equal ones: a
// least-significant-digit radix sort on the other six bytes, skipping the digits where all
// records agree; small buckets by insertion.
void sort_bucket(PrefixRecord* records, std::size_t n, std::vector<PrefixRecord>& scratch) {
    if (n < 48) {
        for (std::size_t i = 1; i < n; ++i) {
            const PrefixRecord record = records[i];
            std::size_t j = i;
            for (; j > 0 && record.prefix < records[j - 1].prefix; --j) records[j] = records[j - 1];
            records[j] = record;
        }
        return;
    }
    // The prefix's bytes from the lowest.
    constexpr unsigned kDigits = 6;
    const auto digit = [](const PrefixRecord& r, unsigned d) -> std::size_t {
        return (r.prefix >> (8 * d)) & 0xFF;
    };
    std::array<std::array<std::size_t, 256>, kDigits> counts{};
    for (std::size_t i = 0; i < n; ++i) {
        for (unsigned d = 0; d < kDigits; ++d) ++counts[d][digit(records[i], d)];
    }
    scratch.resize(std::max(scratch.size(), n));
    PrefixRecord* from = records;
    PrefixRecord* to = scratch.data();
    for (unsigned d = 0; d < kDigits; ++d) {
        std::array<std::size_t, 256>& starts = counts[d];
        if (starts[digit(from[0], d)] == n) continue;
        std::size_t sum = 0;
        for (std::size_t& start : starts) sum += std::exchange(start, sum);
        for (std::size_t i = 0; i < n; ++i) to[starts[digit(from[i], d)]++] = from[i];
        std::swap(from, to);
    }
    if (from != records) std::copy(from, from + n, records);
}

// Runs of records whose first eight bytes tie: ordered by their words. Only words longer than
// eight bytes tie so, or words holding a NUL byte, which the zero padding hides.
template <typename Rows>
void sort_ties(const Rows& table, PrefixRecord* records, std::size_t n) {
    for (std::size_t run = 0; run < n;) {
        std::size_t run_end = run + 1;
        while (run_end < n && records[run_end].prefix == records[run].prefix) ++run_end;
        if (run_end - run > 1) {
            std::sort(records + run, records + run_end,
                      [&](const PrefixRecord& a, const PrefixRecord& b) {
                          return table.word(a.row) < table.word(b.row);
                      });
        }
        run = run_end;
    }
}

// On a cache line of its own: each part adds to its own while the others add to theirs.
struct alignas(64) PrefixFigures {
    std::uint64_t longest_common = 0;  // code points, over every two words
    std::uint64_t prefix_words = 0;

    void add(const PrefixFigures& other) {
        longest_common = std::max(longest_common, other.longest_common);
        prefix_words += other.prefix_words;
    }
};

// The code points of `a` that lie whole within its first `bytes` bytes, which it shares with
// `b`; the character that straddles that end, if any, is not common.
std::uint64_t common_code_points(std::string_view a, std::string_view b, std::size_t bytes) {
    std::uint64_t leads = 0;
    for (std::size_t i = 0; i < bytes; ++i) leads += !is_continuation_byte(a[i]);
    const bool split = (bytes < a.size() && is_continuation_byte(a[bytes])) ||
                       (bytes < b.size() && is_continuation_byte(b[bytes]));
    return leads - (split && leads > 0 ? 1 : 0);
}

// The same from the first eight bytes alone, when `bytes` is below eight.
std::uint64_t common_code_points(const PrefixRecord& a, const PrefixRecord& b, std::size_t bytes) {
    const auto byte_at = [](const PrefixRecord& r, std::size_t i) {
        return static_cast<unsigned char>(r.prefix >> (56 - 8 * i));
    };
    // 1 in the low bit of each of the first `bytes` bytes that is a continuation (10xxxxxx),
    // summed by the multiplication into the top byte.
    const std::uint64_t top_bytes = bytes == 0 ? 0 : ~std::uint64_t{0} << (64 - 8 * bytes);
    const std::uint64_t continuations =
        (a.prefix & ~(a.prefix << 1) & top_bytes & 0x8080808080808080ULL) >> 7;
    const std::uint64_t leads = bytes - ((continuations * 0x0101010101010101ULL) >> 56);
    const bool split = (bytes < a.size && is_continuation_byte(byte_at(a, bytes))) ||
                       (bytes < b.size && is_continuation_byte(byte_at(b, bytes)));
    return leads - (split && leads > 0 ? 1 : 0);
}

// Two neighbours in byte order: how many code points they share, and whether the first is a
// proper prefix of the second. In byte order every word that starts with a word follows it
// at once, and the longest common start of any two words is that of two neighbours.
template <typename Rows>
void compare_neighbours(const Rows& table, const PrefixRecord& a, const PrefixRecord& b,
                        PrefixFigures& figures) {
    std::size_t bytes = 0;
    bool a_starts_b = false;
    std::uint64_t common = 0;
    if (a.prefix != b.prefix || std::min(a.size, b.size) < 8) {
        const auto differing = static_cast<std::size_t>(std::countl_zero(a.prefix ^ b.prefix) / 8);
        bytes = std::min<std::size_t>({differing, a.size, b.size});
        a_starts_b = bytes == a.size && a.size < b.size;
        common = common_code_points(a, b, bytes);
    } else {
        const std::string_view x = table.word(a.row);
        const std::string_view y = table.word(b.row);
        const std::size_t shorter = std::min(x.size(), y.size());
        bytes = static_cast<std::size_t>(
            std::mismatch(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(shorter), y.begin())
                .first -
            x.begin());
        a_starts_b = bytes == x.size() && x.size() < y.size();
        common = common_code_points(x, y, bytes);
    }
    figures.longest_common = std::max(figures.longest_common, common);
    figures.prefix_words += a_starts_b;
}

// The prefix figures of a small table: its records sorted whole, then its neighbours compared.
template <typename Rows>
PrefixFigures small_prefix_figures(const Rows& table, Records& records) {
    PrefixFigures figures;
    std::sort(records.begin(), records.end(),
              [](const PrefixRecord& a, const PrefixRecord& b) { return a.prefix < b.prefix; });
    sort_ties(table, records.data(), records.size());
    for (std::size_t i = 1; i < records.size(); ++i)
        compare_neighbours(table, records[i - 1], records[i], figures);
    return figures;
}

// The prefix figures of a large table: the records placed by their first two bytes, on each thread
// from its share of the rows, then each bucket sorted into the byte order of its words and its
// neighbours compared while it is in cache, the buckets shared out between the threads.
template <typename Rows>
PrefixFigures prefix_figures(const Rows& table, const Records& records, const PartSums* sums,
                             std::size_t parts) {
    const std::size_t n = records.size();
    // Where each part's records of each bucket go: the buckets in turn, the parts in turn
    // within each, so that the placing is stable.
    std::vector<std::size_t> starts(kBuckets + 1, 0);
    std::vector<std::vector<std::size_t>> next(parts, std::vector<std::size_t>(kBuckets));
    std::size_t at = 0;
    for (std::size_t b = 0; b < kBuckets; ++b) {
        starts[b] = at;
        for (std::size_t p = 0; p < parts; ++p) {
            next[p][b] = at;
            at += sums[p].bucket_sizes[b];
        }
    }
    starts[kBuckets] = at;
    Records sorted = populated_vector<Records>(n, static_cast<unsigned>(parts));
    const std::vector<std::size_t> rows = block_bounds(n, parts, 1);
    run_tasks(parts, [&](std::size_t p) {
        std::vector<std::size_t>& place = next[p];
        for (std::size_t i = rows[p]; i < rows[p + 1]; ++i)
            sorted[place[records[i].bucket()]++] = records[i];
    });

    const std::vector<std::size_t> shares = bucket_bounds(starts, parts);
    std::vector<PrefixFigures> figures(parts);
    run_tasks(parts, [&](std::size_t p) {
        std::vector<PrefixRecord> scratch;
        const std::size_t first = shares[p];
        const std::size_t last = shares[p + 1];
        for (std::size_t b = first; b < last; ++b) {
            PrefixRecord* bucket = sorted.data() + starts[b];
            const std::size_t size = starts[b + 1] - starts[b];
            if (size == 0) continue;
            sort_bucket(bucket, size, scratch);
            sort_ties(table, bucket, size);
            // Its first record's neighbour before it is the last of the bucket before, sorted
            // by this thread unless this is the thread's first bucket.
            const std::size_t from = starts[b] == starts[first] ? 1 : 0;
            for (std::size_t i = starts[b] + from; i < starts[b + 1]; ++i)
                compare_neighbours(table, sorted[i - 1], sorted[i], figures[p]);
        }
    });
    // The first record of each share after the first, against the last one before it.
    for (std::size_t p = 1; p < parts; ++p) {
        figures[0].add(figures[p]);
        const std::size_t boundary = starts[shares[p]];
        if (boundary > 0 && boundary < n)
            compare_neighbours(table, sorted[boundary - 1], sorted[boundary], figures[0]);
    }
    return figures[0];
}

// The counts that occur, decreasing, with their words.
std::vector<CountRun> count_runs(PartSums& sums) {
    std::vector<CountRun> runs;
    std::sort(sums.large_counts.begin(), sums.large_counts.end(), std::greater<>());
    for (std::uint64_t count : sums.large_counts) {
        if (runs.empty() || runs.back().count != count) runs.push_back({count, 0});
        ++runs.back().words;
    }
    for (std::uint64_t count = kSmallCounts - 1; count > 0; --count) {
        if (sums.small_counts[count] != 0) runs.push_back({count, sums.small_counts[count]});
    }
    return runs;
}

void fill_length_figures(const PartSums& sums, ListStatistics& s) {
    std::uint64_t length_sum = 0;
    std::uint64_t occurrence_length_sum = 0;
    const std::uint64_t middle = s.distinct == 0 ? 0 : (s.distinct - 1) / 2;
    std::uint64_t seen = 0;
    for (std::size_t length = 0; length < sums.distinct_by_length.size(); ++length) {
        const std::uint64_t distinct = sums.distinct_by_length[length];
        if (distinct == 0) continue;
        const std::uint64_t occurrences = sums.occurrences_by_length[length];
        s.lengths.push_back({length, distinct, occurrences});
        length_sum += length * distinct;
        occurrence_length_sum += length * occurrences;
        if (seen <= middle && middle < seen + distinct) s.median_length = length;
        seen += distinct;
    }
    if (s.lengths.empty()) return;
    s.shortest = s.lengths.front().length;
    s.longest = s.lengths.back().length;
    s.mean_length = static_cast<double>(length_sum) / static_cast<double>(s.distinct);
    s.mean_length_occurrences =
        static_cast<double>(occurrence_length_sum) / static_cast<double>(s.total);
}

void fill_count_figures(ListStatistics& s) {
    if (s.count_runs.empty()) return;
    s.top_count = s.count_runs.front().count;
    s.once = s.count_runs.back().count == 1 ? s.count_runs.back().words : 0;
    std::uint64_t top10 = 0;
    std::uint64_t taken = 0;
    double weighted_logs = 0;  // the sum of c log2 c over the words
    for (const CountRun& run : s.count_runs) {
        const std::uint64_t take = std::min<std::uint64_t>(run.words, 10 - taken);
        top10 += take * run.count;
        taken += take;
        const auto c = static_cast<double>(run.count);
        weighted_logs += static_cast<double>(run.words) * c * std::log2(c);
    }
    const auto total = static_cast<double>(s.total);
    s.top10_share = static_cast<double>(top10) / total;
    // -sum (c/T) log2(c/T) = log2 T - (sum c log2 c) / T
    s.entropy = std::max(0.0, std::log2(total) - weighted_logs / total);
    s.entropy_per_word = std::log2(static_cast<double>(s.distinct));
}

std::string integer_text(std::uint64_t value) {
    return std::to_string(value);
}

std::string real_text(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

template <typename Rows>
ListStatistics statistics_of(const Rows& table, unsigned threads) {
    const std::size_t n = table.size();
    require_memory(statistics_memory_estimate(n));  // refused before it starts, as an open is
    const std::size_t parts = std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(1, n));
    Records records = populated_vector<Records>(n, static_cast<unsigned>(parts));
    const bool placed = n >= kRowsForBuckets;
    std::vector<PartSums> sums(parts);
    for (PartSums& part : sums) part.bucket_sizes.resize(placed ? kBuckets : 0);
    const std::vector<std::size_t> rows = block_bounds(n, parts, 1);
    run_tasks(parts, [&](std::size_t p) {
        sum_rows(table, rows[p], rows[p + 1], sums[p], records.data());
    });
    const PrefixFigures prefixes = placed ? prefix_figures(table, records, sums.data(), parts)
                                          : small_prefix_figures(table, records);
    for (std::size_t p = 1; p < parts; ++p) sums[0].add(sums[p]);

    ListStatistics s;
    s.distinct = n;
    s.total = sums[0].total;
    fill_length_figures(sums[0], s);
    s.count_runs = count_runs(sums[0]);
    fill_count_figures(s);
    s.unique_prefix = n < 2 ? 0 : prefixes.longest_common + 1;
    s.prefix_words = prefixes.prefix_words;
    return s;
}

}  // namespace

ListStatistics list_statistics(const WordTable& table, unsigned threads) {
    return statistics_of(TableRows(table), threads);
}

ListStatistics list_statistics(const WordTable& table) {
    // As many threads as a count of that many words would take.
    return list_statistics(table, counting_threads(table.row_count()));
}

ListStatistics list_statistics(const CountedWords& counted, unsigned threads) {
    return statistics_of(CountedRows(counted), threads);
}

ListStatistics shown_statistics(const WordTable& table, const CountedWords* unaltered_stored) {
    // Without an alteration the table's words are some of the stored distinct words, so as
    // many of them are all of them.
    if (unaltered_stored != nullptr && unaltered_stored->words.size() == table.row_count()) {
        ListStatistics s = list_statistics(*unaltered_stored, counting_threads(table.row_count()));
        // Words of another list than the table's would show in the totals.
        if (s.total == table.totals().total_words) return s;
    }
    return list_statistics(table);
}

std::vector<RankPoint> rank_frequency_points(const std::vector<CountRun>& runs,
                                             std::size_t max_points) {
    std::uint64_t words = 0;
    for (const CountRun& run : runs) words += run.words;
    std::vector<RankPoint> points;
    if (words == 0) return points;
    const std::size_t wanted = std::max<std::size_t>(max_points, 2);
    const double step = std::log(static_cast<double>(words)) / static_cast<double>(wanted - 1);
    std::size_t run = 0;
    std::uint64_t run_end = runs.empty() ? 0 : runs[0].words;  // the last rank of `run`
    const bool every_rank = words <= wanted;
    for (std::size_t j = 0; j < wanted; ++j) {
        std::uint64_t rank =
            every_rank ? j + 1
            : j + 1 == wanted
                ? words
                : static_cast<std::uint64_t>(std::llround(std::exp(step * static_cast<double>(j))));
        rank = std::clamp<std::uint64_t>(rank, 1, words);
        if (!points.empty() && rank <= points.back().rank) continue;
        while (run_end < rank) run_end += runs[++run].words;
        points.push_back({rank, runs[run].count});
    }
    return points;
}

std::vector<StatisticFigure> statistic_figures(const ListStatistics& s) {
    return {
        {"distinct", integer_text(s.distinct)},
        {"total", integer_text(s.total)},
        {"once", integer_text(s.once)},
        {"shortest", integer_text(s.shortest)},
        {"longest", integer_text(s.longest)},
        {"mean-length", real_text(s.mean_length)},
        {"mean-length-occurrences", real_text(s.mean_length_occurrences)},
        {"median-length", integer_text(s.median_length)},
        {"top-count", integer_text(s.top_count)},
        {"top10-share", real_text(s.top10_share)},
        {"entropy", real_text(s.entropy)},
        {"entropy-per-word", real_text(s.entropy_per_word)},
        {"unique-prefix", integer_text(s.unique_prefix)},
        {"prefix-words", integer_text(s.prefix_words)},
    };
}

}  // namespace tessary
