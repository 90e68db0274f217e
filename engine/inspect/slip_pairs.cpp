// One Slip Apart: every word and each of its one-code-point deletions hashed into an index.
// Two words one slip apart share an entry: a deletion of the longer is the shorter word, and a
// replacement or an adjacent swap leaves a deletion that both words share. Entries that share
// a hash are candidates, each checked exactly; hash collisions only cost a check.
#include "engine/inspect/slip_pairs.h"

#include <malloc.h>

#include <algorithm>
#include <bit>
#include <span>
#include <utility>

#include "engine/inspect/digit_sort.h"
#include "engine/support/byte_scan.h"
#include "engine/support/huge_pages.h"
#include "engine/support/parallel_tasks.h"
#include "engine/support/word_hash.h"
#include "engine/table/word_table_cache.h"
#include "engine/unicode/unicode_text.h"
#include "engine/unicode/utf8.h"

namespace tessary {
namespace {

// An entry: 31 bits of the hash below the bucket's bits, a flag (0: the word itself, 1: one of
// its deletions), then the row. Sorting a bucket puts each hash's entries together.
constexpr int kHashShift = 33;
constexpr std::uint64_t kDeletionFlag = std::uint64_t{1} << 32;
constexpr std::uint64_t kBase = 0x100000001B3ULL;  // odd: the polynomial hash's base

std::size_t code_points_in(std::string_view text, std::size_t limit) noexcept {
    std::size_t n = 0;
    for (const char byte : text) {
        if (!is_continuation_byte(byte) && ++n > limit) break;
    }
    return n;
}

// Rolling hashes of a word and its deletions, in code points, reusing buffers per thread.
class DeletionHasher {
public:
    // Calls visit(hash, deletion) for the word and each distinct deletion of one code point.
    template <typename Visit>
    void for_each(std::string_view word, Visit&& visit) {
        decode(word);
        const std::size_t n = points_.size();
        prefix_.resize(n + 1);
        prefix_[0] = 0;
        for (std::size_t k = 0; k < n; ++k) prefix_[k + 1] = prefix_[k] * kBase + points_[k];
        while (powers_.size() < n + 1) powers_.push_back(powers_.back() * kBase);
        const std::uint64_t whole = prefix_[n];
        visit(finish(whole, n), false);
        for (std::size_t i = 0; i < n; ++i) {
            // Deleting either of two equal neighbours gives the same word: hash it once.
            if (i + 1 < n && points_[i] == points_[i + 1]) continue;
            // The prefix before i moves up one place, the suffix after it stays.
            const std::uint64_t deleted =
                whole + (prefix_[i] * (1 - kBase) - points_[i]) * powers_[n - 1 - i];
            visit(finish(deleted, n - 1), true);
        }
    }

private:
    void decode(std::string_view word) {
        points_.clear();
        if (is_ascii(word)) {
            for (const char byte : word) points_.push_back(static_cast<unsigned char>(byte) + 1u);
            return;
        }
        for (std::size_t pos = 0; pos < word.size();)
            points_.push_back(next_code_point(word, pos) + 1u);  // no code is 0
    }
    static std::uint64_t finish(std::uint64_t hash, std::size_t length) noexcept {
        return mix_hash(hash ^ (length * kHashMultiplier));
    }

    std::vector<std::uint32_t> points_;
    std::vector<std::uint64_t> prefix_;
    std::vector<std::uint64_t> powers_{1};
};

struct Layout {
    int bucket_bits = 8;
    unsigned threads = 1;
    std::size_t rows = 0;
    std::size_t first_row(unsigned t) const { return rows * t / threads; }
    std::size_t bucket_of(std::uint64_t hash) const {
        return static_cast<std::size_t>(hash >> (64 - bucket_bits));
    }
    std::uint64_t entry(std::uint64_t hash, bool deletion, std::size_t row) const {
        return ((hash << bucket_bits) >> kHashShift << kHashShift) |
               (deletion ? kDeletionFlag : 0) | row;
    }
};

int bucket_bits_for(std::size_t rows) {
    // About ten entries per word, some forty per bucket.
    const int bits = static_cast<int>(std::bit_width(rows)) - 2;
    return std::clamp(bits, 8, 22);
}

// The words searched: every row of the table, or the rows of a subset, ascending.
class SearchedWords {
public:
    SearchedWords(const WordTable& table, std::span<const std::uint32_t> rows)
        : table_(table), rows_(rows), all_(rows.empty()) {}
    std::size_t size() const noexcept { return all_ ? table_.row_count() : rows_.size(); }
    std::uint32_t row(std::size_t i) const noexcept {
        return all_ ? static_cast<std::uint32_t>(i) : rows_[i];
    }
    std::string_view word(std::size_t i) const noexcept { return table_.word(row(i)); }

private:
    const WordTable& table_;
    std::span<const std::uint32_t> rows_;
    bool all_;
};

class PairCollector {
public:
    PairCollector(const SearchedWords& words, bool skip_case_pairs,
                  std::vector<std::uint64_t>& pairs)
        : words_(words), skip_case_pairs_(skip_case_pairs), pairs_(pairs) {}

    // One bucket's entries, sorted: each run of one hash gives its candidates.
    void search_bucket(std::uint64_t* begin, std::uint64_t* end) {
        std::sort(begin, end);
        while (begin != end) {
            std::uint64_t* run_end = begin + 1;
            while (run_end != end && (*run_end >> kHashShift) == (*begin >> kHashShift)) ++run_end;
            if (run_end - begin > 1) search_run(begin, run_end);
            begin = run_end;
        }
    }

private:
    void search_run(const std::uint64_t* begin, const std::uint64_t* end) {
        // Words come first in a run, then deletions. Two whole words never need a check: a
        // pair of them shares a deletion, or one of them is a deletion of the other.
        const std::uint64_t* deletions = begin;
        while (deletions != end && (*deletions & kDeletionFlag) == 0) ++deletions;
        for (const std::uint64_t* d = deletions; d != end; ++d) {
            for (const std::uint64_t* e = begin; e != d; ++e) check(row_of(*e), row_of(*d));
        }
    }
    void check(std::uint32_t a, std::uint32_t b) {
        if (a == b) return;
        const std::string_view word_a = words_.word(a);
        const std::string_view word_b = words_.word(b);
        if (!one_slip_apart(word_a, word_b)) return;
        if (skip_case_pairs_ && equal_lower_cased(word_a, word_b)) return;
        const std::uint64_t low = words_.row(std::min(a, b));
        const std::uint64_t high = words_.row(std::max(a, b));
        pairs_.push_back(low << 32 | high);
    }
    static std::uint32_t row_of(std::uint64_t entry) noexcept {
        return static_cast<std::uint32_t>(entry);
    }

    const SearchedWords& words_;
    bool skip_case_pairs_;
    std::vector<std::uint64_t>& pairs_;
};

bool is_stale(const SlipSearch& search) {
    return search.stale != nullptr && search.stale->load(std::memory_order_relaxed);
}

class SlipIndex {
public:
    SlipIndex(const SearchedWords& words, const SlipSearch& search)
        : words_(words), search_(search), hashers_(std::max(1u, search.threads)) {
        layout_.threads = std::max(1u, search.threads);
        layout_.rows = words.size();
        layout_.bucket_bits = bucket_bits_for(layout_.rows);
    }

    std::vector<std::uint64_t> pairs() {
        count_entries();
        const std::size_t buckets = std::size_t{1} << layout_.bucket_bits;
        std::size_t largest = 0;
        for (std::size_t first = 0; first < buckets; first = pass_end(first))
            largest = std::max(largest, pass_size(first, pass_end(first)));
        // Faulted in on every thread: the first touch of fresh memory is most of filling it.
        entries_ = populated_vector<std::vector<std::uint64_t>>(largest, layout_.threads);
        for (std::size_t first = 0; first < buckets && !is_stale(search_);) {
            const std::size_t last = pass_end(first);
            fill_pass(first, last);
            // The last pass's search grows the pairs: the counts are not needed for it.
            if (last == buckets) std::vector<std::vector<std::uint32_t>>().swap(counts_);
            search_pass(first, last);
            first = last;
        }
        release_index();
        if (is_stale(search_)) return {};
        return merged();
    }

private:
    // The entries of each thread's rows per bucket, and their totals.
    void count_entries() {
        const std::size_t buckets = std::size_t{1} << layout_.bucket_bits;
        counts_.resize(layout_.threads);
        run_tasks(layout_.threads, [&](std::size_t t) {
            std::vector<std::uint32_t>& counts = counts_[t];
            counts.assign(buckets, 0);
            for_rows(t, [&](std::size_t, std::uint64_t hash, bool) {
                ++counts[layout_.bucket_of(hash)];
            });
        });
        totals_.assign(buckets, 0);
        for_bucket_ranges(0, buckets, [&](std::size_t from, std::size_t to) {
            for (const std::vector<std::uint32_t>& counts : counts_) {
                for (std::size_t b = from; b < to; ++b) totals_[b] += counts[b];
            }
        });
    }

    // Runs work(from, to) on every thread, over equal ranges of the buckets [first, last).
    template <typename Work>
    void for_bucket_ranges(std::size_t first, std::size_t last, Work&& work) {
        run_in_ranges(last - first, layout_.threads,
                      [&](std::size_t from, std::size_t to) { work(first + from, first + to); });
    }

    std::size_t pass_size(std::size_t first, std::size_t last) const {
        std::size_t size = 0;
        for (std::size_t b = first; b < last; ++b) size += totals_[b];
        return size;
    }

    std::size_t pass_end(std::size_t first) const {
        const std::size_t buckets = totals_.size();
        std::size_t held = 0;
        std::size_t last = first;
        while (last < buckets && (last == first || held + totals_[last] <= search_.pass_entries))
            held += totals_[last++];
        return last;
    }

    // The entries of buckets [first, last), each bucket's together, each thread's in a bucket
    // after those of the threads before it. The threads' counts of these buckets become their
    // cursors: no bucket is in two passes.
    void fill_pass(std::size_t first, std::size_t last) {
        starts_.assign(last - first + 1, 0);
        for (std::size_t b = first; b < last; ++b)
            starts_[b - first + 1] = starts_[b - first] + totals_[b];
        for_bucket_ranges(first, last, [&](std::size_t from, std::size_t to) {
            for (std::size_t b = from; b < to; ++b) {
                std::size_t at = starts_[b - first];
                for (std::vector<std::uint32_t>& counts : counts_)
                    at += std::exchange(counts[b], static_cast<std::uint32_t>(at));
            }
        });
        run_tasks(layout_.threads, [&](std::size_t t) {
            std::vector<std::uint32_t>& cursor = counts_[t];
            for_rows(t, [&](std::size_t row, std::uint64_t hash, bool deletion) {
                const std::size_t bucket = layout_.bucket_of(hash);
                if (bucket < first || bucket >= last) return;
                entries_[cursor[bucket]++] = layout_.entry(hash, deletion, row);
            });
        });
    }

    void search_pass(std::size_t first, std::size_t last) {
        // Each thread takes an equal share of the entries, in whole buckets.
        const std::size_t total = starts_.back();
        std::vector<std::size_t> from(layout_.threads + 1, last - first);
        for (unsigned t = 0; t < layout_.threads; ++t) {
            const std::size_t wanted = total * t / layout_.threads;
            from[t] = static_cast<std::size_t>(
                std::lower_bound(starts_.begin(), starts_.end() - 1, wanted) - starts_.begin());
        }
        std::vector<std::vector<std::uint64_t>> found(layout_.threads);
        run_tasks(layout_.threads, [&](std::size_t t) {
            PairCollector collector(words_, search_.skip_case_pairs, found[t]);
            for (std::size_t b = from[t]; b < from[t + 1]; ++b) {
                if ((b & 1023) == 0 && is_stale(search_)) return;
                collector.search_bucket(entries_.data() + starts_[b],
                                        entries_.data() + starts_[b + 1]);
            }
        });
        for (std::vector<std::uint64_t>& part : found) {
            part.shrink_to_fit();
            found_.push_back(std::move(part));
        }
    }

    void release_index() {
        std::vector<std::uint64_t>().swap(entries_);
        std::vector<std::vector<std::uint32_t>>().swap(counts_);
        std::vector<std::uint32_t>().swap(totals_);
    }

    // The pairs of every pass in one vector, each part let go once copied, sorted and each
    // once: a pair shares several entries when its words differ by a swap.
    std::vector<std::uint64_t> merged() {
        std::vector<std::size_t> offsets{0};
        for (const std::vector<std::uint64_t>& part : found_)
            offsets.push_back(offsets.back() + part.size());
        std::vector<std::uint64_t> pairs =
            populated_vector<std::vector<std::uint64_t>>(offsets.back(), layout_.threads);
        run_tasks(found_.size(), [&](std::size_t p) {
            std::copy(found_[p].begin(), found_[p].end(),
                      pairs.begin() + static_cast<std::ptrdiff_t>(offsets[p]));
            std::vector<std::uint64_t>().swap(found_[p]);
        });
        // The parts grew on the worker threads, whose heaps keep what they free: hand it back
        // to the system, or the memory of the search would stay taken until the next one.
        malloc_trim(0);
        sort_values(pairs, layout_.threads);
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        return pairs;
    }

    template <typename Visit>
    void for_rows(std::size_t t, Visit&& visit) {
        DeletionHasher& hasher = hashers_[t];
        const std::size_t end = layout_.first_row(static_cast<unsigned>(t) + 1);
        for (std::size_t row = layout_.first_row(static_cast<unsigned>(t)); row < end; ++row) {
            const std::string_view word = words_.word(row);
            if (search_.min_length > 1 &&
                code_points_in(word, search_.min_length) < search_.min_length)
                continue;
            hasher.for_each(word,
                            [&](std::uint64_t hash, bool deletion) { visit(row, hash, deletion); });
        }
    }

    const SearchedWords& words_;
    const SlipSearch& search_;
    Layout layout_;
    std::vector<DeletionHasher> hashers_;
    std::vector<std::vector<std::uint32_t>> counts_;  // per thread, per bucket; then cursors
    std::vector<std::uint32_t> totals_;               // per bucket
    std::vector<std::size_t> starts_;                 // of the pass's buckets in entries_
    std::vector<std::uint64_t> entries_;
    std::vector<std::vector<std::uint64_t>> found_;  // the pairs of each pass and thread
};

}  // namespace

bool one_slip_apart(std::string_view a, std::string_view b) noexcept {
    // Strip the longest common prefix and suffix, at code point boundaries; what is left must
    // be one code point against none or one, or two against the same two swapped.
    const std::size_t shorter = std::min(a.size(), b.size());
    std::size_t prefix = 0;
    while (prefix < shorter && a[prefix] == b[prefix]) ++prefix;
    while (prefix > 0 && prefix < a.size() && is_continuation_byte(a[prefix])) --prefix;
    std::size_t suffix = 0;
    while (suffix < shorter - prefix && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    while (suffix > 0 && is_continuation_byte(a[a.size() - suffix])) --suffix;
    const std::string_view middle_a = a.substr(prefix, a.size() - prefix - suffix);
    const std::string_view middle_b = b.substr(prefix, b.size() - prefix - suffix);
    const std::size_t points_a = code_points_in(middle_a, 2);
    const std::size_t points_b = code_points_in(middle_b, 2);
    if (points_a + points_b == 1) return true;        // inserted or deleted
    if (points_a == 1 && points_b == 1) return true;  // replaced
    if (points_a != 2 || points_b != 2) return false;
    // Swapped: a = xy and b = yx.
    std::size_t pos = 0;
    const char32_t x = next_code_point(middle_a, pos);
    const std::string_view y = middle_a.substr(pos);
    pos = 0;
    const char32_t b_first = next_code_point(middle_b, pos);
    const std::string_view b_second = middle_b.substr(pos);
    std::size_t y_pos = 0;
    std::size_t x_pos = 0;
    return next_code_point(y, y_pos) == b_first && next_code_point(b_second, x_pos) == x;
}

bool equal_lower_cased(std::string_view a, std::string_view b) {
    if (is_ascii(a) && is_ascii(b)) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(),
                          [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
    }
    return to_lower(a) == to_lower(b);
}

std::vector<std::uint64_t> find_slip_pairs(const WordTable& table, const SlipSearch& search) {
    if (table.row_count() < 2) return {};
    const SearchedWords words(table, {});
    return SlipIndex(words, search).pairs();
}

std::vector<std::uint64_t> find_slip_pairs(const WordTable& table,
                                           std::span<const std::uint32_t> rows,
                                           const SlipSearch& search) {
    if (rows.size() < 2) return {};
    const SearchedWords words(table, rows);
    return SlipIndex(words, search).pairs();
}

}  // namespace tessary
