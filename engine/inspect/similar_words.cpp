// Similar words: the letter keys grouped by hash, the slip pairs, and the findings put in
// order with their keep words.
#include "engine/inspect/similar_words.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/counting/word_counting.h"
#include "engine/inspect/digit_sort.h"
#include "engine/inspect/letter_key.h"
#include "engine/inspect/list_comparison.h"
#include "engine/inspect/slip_pairs.h"
#include "engine/inspect/word_ranks.h"
#include "engine/support/memory_budget.h"
#include "engine/support/parallel_tasks.h"
#include "engine/support/word_hash.h"
#include "engine/table/word_table_cache.h"
#include "engine/unicode/unicode_text.h"

namespace tessary {
namespace {

// Finds words with the same letters or one slip apart and turns the chosen findings into
// replacements. find_similar_words checks the memory need, then takes one of two paths: letter
// keys are hashed, sorted, regrouped by real key and arranged as groups, or slip pairs are fetched
// and arranged as packed 64-bit values. Both paths pick a keep word by KeepCandidate and order
// findings by falling total, then by word rank. FindingSearch and merge_replacements work on the
// result through words_of, which reads groups and pairs alike.
bool is_stale(const SimilarSearch& search) {
    // Relaxed order is enough: the flag says no more than to stop, and no other data is read on
    // the strength of it.
    return search.stale != nullptr && search.stale->load(std::memory_order_relaxed);
}

// Groups before they are put in order: the rows of each, in any order, with their counts.
struct RawFindings {
    std::vector<std::uint32_t> rows;
    std::vector<std::uint64_t> counts;  // of rows[i]
    // Begins with 0, so finding f is rows[starts[f], starts[f + 1]) and the number of findings is
    // starts.size() - 1, which is zero when nothing was closed.
    std::vector<std::size_t> starts{0};
    // Call it after the finding's last row is pushed: the end it records is also the start of the
    // next finding.
    void close_finding() { starts.push_back(rows.size()); }
};

// Sorts (hash << 32 | row) values by their hash, two 16-bit digits at a time through a second
// buffer: faster than sorting in place, and the letter keys' values are few enough to afford it.
void sort_by_high_half(std::vector<std::uint64_t>& values) {
    // Each pass scatters into this buffer and swaps, so after the two passes the sorted values are
    // back in the caller's vector.
    std::vector<std::uint64_t> other(values.size());
    std::vector<std::size_t> starts(65537);
    // The lower digit goes first. Each pass keeps the order of equal digits, so the second pass
    // leaves values with the same top digit sorted by the lower one.
    for (int shift = 32; shift < 64; shift += 16) {
        std::fill(starts.begin(), starts.end(), 0);
        // Counting one place up makes the running sums give starts, not ends. For digits 1, 0, 1
        // the counts in places 1 and 2 are 1 and 2, which sum to starts 0, 1, 3: digit 0 goes to
        // place 0, digit 1 to places 1 and 2.
        for (const std::uint64_t v : values) ++starts[((v >> shift) & 0xFFFF) + 1];
        for (std::size_t d = 1; d < starts.size(); ++d) starts[d] += starts[d - 1];
        // The walk must go forwards: that is what keeps equal digits in the order they came.
        for (const std::uint64_t v : values) other[starts[(v >> shift) & 0xFFFF]++] = v;
        values.swap(other);
    }
}

// The default minimum of 1 returns at once, so an ordinary search does not count code points for
// each word.
bool shorter_than(std::string_view word, std::size_t min_length) noexcept {
    return min_length > 1 && code_point_length(word) < min_length;
}

// (hash of the key << 32 | row) for every row of at least `min_length` code points whose key
// is not empty.
std::vector<std::uint64_t> hashed_letter_keys(const WordTable& table, unsigned threads,
                                              std::size_t min_length) {
    const std::size_t rows = table.row_count();
    std::vector<std::uint64_t> hashed(rows);
    std::vector<std::size_t> ends(threads);  // each thread's share ends up at its start
    // Each task writes inside its own share of `hashed`, so no lock is needed. With 10 rows and 4
    // threads the shares start at 0, 2, 5 and 7; the same formula must be used wherever a share's
    // start is worked out.
    run_tasks(threads, [&](std::size_t t) {
        std::string key;
        LetterKeyScratch scratch;
        std::size_t at = rows * t / threads;
        const std::size_t end = rows * (t + 1) / threads;
        for (std::size_t row = rows * t / threads; row < end; ++row) {
            const std::string_view word = table.word(row);
            if (shorter_than(word, min_length)) continue;
            key.clear();
            append_letter_key(word, key, scratch);
            // At most one value is written per row read, so `at` never passes `row` and stays in
            // the share. The shift keeps the low 32 bits of the hash, and the row must fit in the
            // 32 bits below them.
            if (!key.empty()) hashed[at++] = hash_word(key) << 32 | row;
        }
        ends[t] = at;
    });
    // Closes the gaps that skipped rows left at the end of each share. The first share is in place
    // already; the later ones move down in order, and the packed size never exceeds the start of
    // the share being moved.
    std::size_t size = ends[0];
    for (std::size_t t = 1; t < threads; ++t) {
        const auto from = hashed.begin() + static_cast<std::ptrdiff_t>(rows * t / threads);
        std::copy(from, hashed.begin() + static_cast<std::ptrdiff_t>(ends[t]),
                  hashed.begin() + static_cast<std::ptrdiff_t>(size));
        size += ends[t] - rows * t / threads;
    }
    hashed.resize(size);
    return hashed;
}

// Rows that share a hash: their keys are made again and compared, for hashes may collide.
class KeyGrouper {
public:
    explicit KeyGrouper(const WordTable& table) : table_(table) {}

    // Expects a run of values with one hash. The keys are laid end to end in one string and
    // sorted, so equal keys become neighbours. If three rows have keys ab, cd and ab, the two ab
    // rows make a finding and the cd row is dropped.
    void group(const std::uint64_t* begin, const std::uint64_t* end, RawFindings& found) {
        keyed_.clear();
        for (const std::uint64_t* v = begin; v != end; ++v) {
            const auto row = static_cast<std::uint32_t>(*v);
            // Places are kept as offsets, not views, for the string may move in memory as later
            // keys are appended.
            const std::size_t from = keys_.size();
            append_letter_key(table_.word(row), keys_, scratch_);
            keyed_.push_back({from, keys_.size(), row});
        }
        std::sort(keyed_.begin(), keyed_.end(),
                  [&](const Keyed& a, const Keyed& b) { return key_of(a) < key_of(b); });
        for (std::size_t i = 0; i < keyed_.size();) {
            std::size_t j = i + 1;
            while (j < keyed_.size() && key_of(keyed_[j]) == key_of(keyed_[i])) ++j;
            // A key held by one row is a mere hash collision, not a finding.
            if (j - i > 1) {
                for (std::size_t k = i; k < j; ++k) {
                    found.rows.push_back(keyed_[k].row);
                    found.counts.push_back(table_.row(keyed_[k].row).count);
                }
                found.close_finding();
            }
            i = j;
        }
        // Emptied for the next run, whose offsets start from 0 again; clearing also lets the
        // string's storage be used again.
        keys_.clear();
    }

private:
    struct Keyed {
        std::size_t begin, end;
        std::uint32_t row;
    };
    // The view holds until keys_ is next changed, so it is taken afresh for each comparison.
    std::string_view key_of(const Keyed& k) const noexcept {
        return std::string_view(keys_).substr(k.begin, k.end - k.begin);
    }

    const WordTable& table_;
    std::string keys_;
    std::vector<Keyed> keyed_;
    LetterKeyScratch scratch_;
};

// Where the share of `part` of `parts` of the sorted values starts: at a change of hash.
std::size_t share_start(const std::vector<std::uint64_t>& hashed, std::size_t part,
                        std::size_t parts) {
    // Moves forward to the first value of a new hash, so no run is split between threads. For
    // hashes 5, 5, 5, 7 in two parts, part 1 would start at 2 but moves on to 3. A run longer than
    // a share leaves the next share empty. Part 0 gives 0 and part `parts` gives the size.
    std::size_t at = hashed.size() * part / parts;
    while (at > 0 && at < hashed.size() && (hashed[at] >> 32) == (hashed[at - 1] >> 32)) ++at;
    return at;
}

RawFindings letter_groups(const WordTable& table, const SimilarSearch& search) {
    std::vector<std::uint64_t> hashed =
        hashed_letter_keys(table, search.threads, search.min_length);
    // The key pass is done by now; giving up here saves the sort and the grouping. The caller
    // tests the flag again before it uses the empty result.
    if (is_stale(search)) return {};
    sort_by_high_half(hashed);
    // Each thread groups the runs of its share of the hashes; the shares are then joined.
    std::vector<RawFindings> parts(search.threads);
    run_tasks(search.threads, [&](std::size_t t) {
        // One grouper per task, since its buffers change with each run.
        KeyGrouper grouper(table);
        const std::size_t end = share_start(hashed, t + 1, search.threads);
        for (std::size_t i = share_start(hashed, t, search.threads); i < end;) {
            std::size_t j = i + 1;
            while (j < end && (hashed[j] >> 32) == (hashed[i] >> 32)) ++j;
            // A hash seen once cannot share a key with another row, so its key is not made again.
            if (j - i > 1) grouper.group(hashed.data() + i, hashed.data() + j, parts[t]);
            i = j;
        }
    });
    RawFindings found = std::move(parts[0]);
    for (std::size_t t = 1; t < parts.size(); ++t) {
        const std::size_t offset = found.rows.size();
        found.rows.insert(found.rows.end(), parts[t].rows.begin(), parts[t].rows.end());
        found.counts.insert(found.counts.end(), parts[t].counts.begin(), parts[t].counts.end());
        // Starts at 1 to pass over the part's own leading 0, as the last end already in `found`
        // serves for it. With 5 rows joined so far, a part's starts 0, 2, 4 add 7 and 9.
        for (std::size_t f = 1; f < parts[t].starts.size(); ++f)
            found.starts.push_back(offset + parts[t].starts[f]);
    }
    return found;
}

// By table row, 1 for each of `rows` that the reference has; empty without a reference.
std::vector<std::uint8_t> reference_flags(const WordTable& table,
                                          const std::vector<std::uint32_t>& rows,
                                          const SimilarSearch& search) {
    if (search.reference == nullptr) return {};
    // Bytes rather than vector<bool>: threads write flags of neighbouring rows at the same time,
    // and packed bits would share storage. It covers the whole table, so a row is its own index.
    std::vector<std::uint8_t> flags(table.row_count(), 0);
    run_in_ranges(rows.size(), search.threads, [&](std::size_t from, std::size_t to) {
        std::string scratch;
        for (std::size_t i = from; i < to; ++i)
            flags[rows[i]] = search.reference->has(table.word(rows[i]), scratch) ? 1 : 0;
    });
    return flags;
}

// Whether a word (its place in the reference, count, rank) makes a better keep word than
// another: one the reference has, then the higher count, then the lower rank.
struct KeepCandidate {
    bool found;
    std::uint64_t count;
    std::uint32_t rank;
    bool better_than(const KeepCandidate& other) const noexcept {
        // The reference outweighs any count: a word it has with count 3 beats one it lacks with
        // count 100. Without a reference `found` is false for both, and the count decides.
        if (found != other.found) return found;
        if (count != other.count) return count > other.count;
        return rank < other.rank;
    }
};

// Groups: each one's keep word first and the others in the Word order, the groups in order.
SimilarFindings arrange_groups(const WordTable& table, RawFindings raw,
                               const SimilarSearch& search) {
    const WordRanks ranks(table, raw.rows, search.threads);  // a row is in one group at most
    std::vector<std::uint8_t> found = reference_flags(table, raw.rows, search);
    const std::size_t count = raw.starts.size() - 1;
    std::vector<std::uint64_t> totals(count, 0);
    std::vector<KeepCandidate> members;
    for (std::size_t f = 0; f < count; ++f) {
        members.clear();
        for (std::size_t i = raw.starts[f]; i < raw.starts[f + 1]; ++i) {
            const std::uint32_t row = raw.rows[i];
            // With no reference the flags are empty, so emptiness is tested before the row is
            // looked up.
            members.push_back({!found.empty() && found[row] != 0, raw.counts[i], ranks[row]});
            totals[f] += raw.counts[i];
        }
        // Rank order first, so that the rotation below has just one word to move.
        std::sort(members.begin(), members.end(),
                  [](const KeepCandidate& a, const KeepCandidate& b) { return a.rank < b.rank; });
        auto keep = members.begin();
        for (auto m = members.begin(); m != members.end(); ++m)
            if (m->better_than(*keep)) keep = m;
        // Brings the keep word to the front and leaves the rest in rank order: ranks 3, 5, 9 with
        // 9 kept become 9, 3, 5.
        std::rotate(members.begin(), keep, keep + 1);
        // Writes the group back over its own rows. From here raw.counts no longer lines up with
        // raw.rows, which is why the totals were summed before.
        for (std::size_t i = 0; i < members.size(); ++i)
            raw.rows[raw.starts[f] + i] = ranks.row_at(members[i].rank);
    }
    // These are views into raw.rows, so the rows must stay put until the findings are copied out.
    const auto words = [&](std::size_t f) {
        return FindingWords(raw.rows.data() + raw.starts[f], raw.starts[f + 1] - raw.starts[f]);
    };
    std::vector<std::uint32_t> order(count);
    for (std::size_t f = 0; f < count; ++f) order[f] = static_cast<std::uint32_t>(f);
    // Group numbers are sorted, not the groups themselves. On equal totals the ranks are compared
    // from the keep word on: a group with ranks 2, 7 comes before one with 4, 1.
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (totals[a] != totals[b]) return totals[a] > totals[b];
        const auto x = words(a);
        const auto y = words(b);
        return std::lexicographical_compare(
            x.begin(), x.end(), y.begin(), y.end(),
            [&](std::uint32_t p, std::uint32_t q) { return ranks[p] < ranks[q]; });
    });
    SimilarFindings findings;
    findings.distinct_words = ranks.size();
    findings.in_reference = std::move(found);
    findings.rows.reserve(raw.rows.size());
    findings.starts.reserve(count + 1);
    // This first 0 also marks the result as groups: SimilarFindings reads `pairs` when starts is
    // empty. With no groups, starts holds just the 0 and the size is 0.
    findings.starts.push_back(0);
    for (const std::uint32_t f : order) {
        const auto w = words(f);
        findings.rows.insert(findings.rows.end(), w.begin(), w.end());
        findings.starts.push_back(findings.rows.size());
    }
    return findings;
}

// Marks both halves of every pair, then reads the marks by row, so a row in many pairs comes out
// once and the result is ascending.
std::vector<std::uint32_t> rows_of_pairs(const WordTable& table,
                                         const std::vector<std::uint64_t>& pairs) {
    std::vector<bool> in_pair(table.row_count(), false);
    for (const std::uint64_t pair : pairs) {
        in_pair[pair >> 32] = true;
        in_pair[static_cast<std::uint32_t>(pair)] = true;
    }
    std::vector<std::uint32_t> rows;
    for (std::size_t row = 0; row < in_pair.size(); ++row)
        if (in_pair[row]) rows.push_back(static_cast<std::uint32_t>(row));
    return rows;
}

// Pairs, rewritten in place as (keep rank << 32 | other rank) and put in order. When the total
// and both ranks fit in one 64-bit key, sorting those keys does it.
SimilarFindings arrange_pairs(const WordTable& table, std::vector<std::uint64_t> pairs,
                              const SimilarSearch& search) {
    const unsigned threads = search.threads;
    std::vector<std::uint8_t> found;
    // Built in a lambda so that the ranks can be const while the row list is used for the
    // reference flags first and then moved in.
    const WordRanks ranks = [&] {
        std::vector<std::uint32_t> rows = rows_of_pairs(table, pairs);
        found = reference_flags(table, rows, search);
        return WordRanks(table, std::move(rows), threads);
    }();
    // Held by rank, so that the passes over the pairs below need neither the table nor the row
    // numbers.
    std::vector<std::uint64_t> counts(ranks.size());  // by rank
    std::vector<std::uint8_t> found_by_rank(found.empty() ? 0 : ranks.size());
    run_in_ranges(ranks.size(), threads, [&](std::size_t from, std::size_t to) {
        for (std::size_t r = from; r < to; ++r) {
            const std::uint32_t row = ranks.row_at(static_cast<std::uint32_t>(r));
            counts[r] = table.row(row).count;
            if (!found.empty()) found_by_rank[r] = found[row];
        }
    });
    const auto candidate = [&](std::uint32_t rank) {
        return KeepCandidate{!found_by_rank.empty() && found_by_rank[rank] != 0, counts[rank],
                             rank};
    };
    std::vector<std::uint64_t> most_of(threads, 0);  // the highest total in each share
    run_tasks(threads, [&](std::size_t t) {
        std::uint64_t most = 0;
        for (std::size_t i = pairs.size() * t / threads; i < pairs.size() * (t + 1) / threads;
             ++i) {
            std::uint32_t keep = ranks[static_cast<std::uint32_t>(pairs[i] >> 32)];
            std::uint32_t other = ranks[static_cast<std::uint32_t>(pairs[i])];
            // The pair arrives in row order, which says nothing about which word to keep; after
            // this the better word is in the high half.
            if (candidate(other).better_than(candidate(keep))) std::swap(keep, other);
            // From here until the last pass the pairs hold ranks, not rows, and counts must be
            // read by rank.
            pairs[i] = std::uint64_t{keep} << 32 | other;
            most = std::max(most, counts[keep] + counts[other]);
        }
        most_of[t] = most;
    });
    const std::uint64_t most = *std::max_element(most_of.begin(), most_of.end());
    const auto total = [&](std::uint64_t pair) {
        return counts[pair >> 32] + counts[static_cast<std::uint32_t>(pair)];
    };
    // Bits for the highest rank: 1000 ranks go up to 999 and take 10 bits each, which leaves 44
    // for the total. There must be at least one rank, or the subtraction would wrap; the caller
    // returns early when there are no pairs.
    const int rank_bits = std::max(1, static_cast<int>(std::bit_width(ranks.size() - 1)));
    const int total_bits = 64 - 2 * rank_bits;
    const std::uint64_t rank_mask = (std::uint64_t{1} << rank_bits) - 1;
    // The field holds most - total, which is at most `most`, so testing the width of `most` covers
    // every pair.
    if (total_bits > 0 && static_cast<int>(std::bit_width(most)) <= total_bits) {
        run_in_ranges(pairs.size(), threads, [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i) {
                // Subtracting from the highest total makes an ascending sort put large totals
                // first. With 3 rank bits, most 12, total 9 and ranks 5 and 2, the key is 3 << 6 |
                // 5 << 3 | 2 = 234.
                pairs[i] = (most - total(pairs[i])) << (2 * rank_bits) |
                           (pairs[i] >> 32) << rank_bits | static_cast<std::uint32_t>(pairs[i]);
            }
        });
        // `total` and `candidate` read this vector by reference, so neither may be called after
        // this point.
        std::vector<std::uint64_t>().swap(counts);  // the keys hold the totals now
        sort_values(pairs, threads);
        run_in_ranges(pairs.size(), threads, [&](std::size_t from, std::size_t to) {
            // Takes the ranks out of the key and drops the total: 234 >> 3 is 29, whose low 3 bits
            // are 5, and the low 3 bits of 234 are 2.
            for (std::size_t i = from; i < to; ++i)
                pairs[i] = ((pairs[i] >> rank_bits) & rank_mask) << 32 | (pairs[i] & rank_mask);
        });
    } else {
        // The same order without packed keys: on equal totals, comparing the whole values compares
        // the keep rank and then the other rank.
        std::sort(pairs.begin(), pairs.end(), [&](std::uint64_t a, std::uint64_t b) {
            if (total(a) != total(b)) return total(a) > total(b);
            return a < b;
        });
    }
    // From ranks back to rows, in place.
    run_in_ranges(pairs.size(), threads, [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            pairs[i] = std::uint64_t{ranks.row_at(static_cast<std::uint32_t>(pairs[i] >> 32))}
                           << 32 |
                       ranks.row_at(static_cast<std::uint32_t>(pairs[i]));
        }
    });
    // `starts` is left empty, which is how size() and words_of know to read the pairs.
    SimilarFindings findings;
    findings.distinct_words = ranks.size();
    findings.in_reference = std::move(found);
    findings.pairs = std::move(pairs);
    return findings;
}

}  // namespace

// Goes through words_of, so it serves groups and pairs alike; `finding` must be below
// findings.size().
std::uint64_t finding_total(const WordTable& table, const SimilarFindings& findings,
                            std::size_t finding) {
    std::uint64_t total = 0;
    for (const std::uint32_t row : findings.words_of(finding)) total += table.row(row).count;
    return total;
}

unsigned similar_threads(std::size_t rows) {
    constexpr std::size_t kMinRowsPerThread = 10'000;
    return static_cast<unsigned>(parts_for(rows, kMinRowsPerThread));
}

std::uint64_t similar_words_memory_estimate(const WordTable& table, SimilarKind kind) noexcept {
    const std::uint64_t rows = table.row_count();
    const std::uint64_t bytes = table.estimated_word_bytes();
    return kind == SimilarKind::SameLetters ? similar_letters_memory_estimate(rows, bytes)
                                            : similar_slips_memory_estimate(rows, bytes);
}

SimilarFindings find_similar_words(const WordTable& table, SimilarKind kind,
                                   const SimilarSearch& search) {
    // Refused before it starts when it would not fit, as an open is.
    require_memory(similar_words_memory_estimate(table, kind));
    // A copy, so that a thread count of 0 can be raised to 1: the steps below divide the work by
    // it and read the first thread's results.
    SimilarSearch settled = search;
    settled.threads = std::max(1u, search.threads);
    if (kind == SimilarKind::SameLetters) {
        RawFindings groups = letter_groups(table, settled);
        if (is_stale(settled)) return {};
        return arrange_groups(table, std::move(groups), settled);
    }
    std::vector<std::uint64_t> pairs =
        find_slip_pairs(table, {.threads = settled.threads,
                                .min_length = settled.min_length,
                                .skip_case_pairs = settled.skip_case_pairs,
                                .pass_entries = settled.slip_pass_entries,
                                .stale = settled.stale});
    // No pairs must end here, as arrange_pairs works out its key widths from a rank count that may
    // not be zero.
    if (is_stale(settled) || pairs.empty()) return {};
    return arrange_pairs(table, std::move(pairs), settled);
}

// Gives the rows found in any finding consecutive places, so that a word in many findings is
// lower-cased and later searched once.
FindingSearch::FindingSearch(const WordTable& table, const SimilarFindings& findings)
    : findings_(findings), index_of_(table.row_count(), 0) {
    std::vector<std::uint8_t> in_finding(table.row_count(), 0);
    for (std::size_t f = 0; f < findings.size(); ++f)
        for (const std::uint32_t row : findings.words_of(f)) in_finding[row] = 1;
    WordList words;
    for (std::size_t row = 0; row < in_finding.size(); ++row) {
        if (in_finding[row] == 0) continue;
        // Taken before the push, so it is the place the word is about to get. Rows in no finding
        // keep 0, which is another word's place, so look up just the rows that findings hold.
        index_of_[row] = static_cast<std::uint32_t>(words.size());
        words.push_back(table.word(row));
    }
    lowered_ = lower_words(words);
}

FindingSearch::Found FindingSearch::find(std::string_view text, unsigned threads) const {
    threads = std::max(1u, threads);
    const std::string lowered_text = to_lower(text);
    // One byte per lowered word: threads fill it in the first pass and read it in the second,
    // which starts after the first has ended.
    std::vector<std::uint8_t> holds(lowered_.size(), 0);
    run_in_ranges(lowered_.size(), threads, [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            holds[i] = lowered_[i].find(lowered_text) != std::string_view::npos ? 1 : 0;
    });
    std::vector<std::vector<std::uint32_t>> parts(threads);
    run_tasks(threads, [&](std::size_t t) {
        const std::size_t n = findings_.size();
        // Shares are consecutive and each is walked upwards, so joining the parts in thread order
        // gives ascending findings. Ten findings on three threads split at 3 and 6.
        for (std::size_t f = n * t / threads; f < n * (t + 1) / threads; ++f) {
            const FindingWords words = findings_.words_of(f);
            if (std::any_of(words.begin(), words.end(),
                            [&](std::uint32_t row) { return holds[index_of_[row]] != 0; }))
                parts[t].push_back(static_cast<std::uint32_t>(f));
        }
    });
    Found found;
    for (const std::vector<std::uint32_t>& part : parts)
        found.findings.insert(found.findings.end(), part.begin(), part.end());
    // Each row counted once: its flag becomes 2 when it is first met.
    for (const std::uint32_t f : found.findings) {
        for (const std::uint32_t row : findings_.words_of(f)) {
            // Overwrites the match flags, which nothing reads as such any more. Words that did not
            // match count too, as long as their finding did: pairs (5, 8) and (5, 9) give 3
            // distinct words.
            std::uint8_t& unseen = holds[index_of_[row]];
            if (unseen == 2) continue;
            unseen = 2;
            ++found.distinct_words;
        }
    }
    return found;
}

std::vector<Replacement> merge_replacements(const WordTable& table, const SimilarFindings& findings,
                                            std::span<const std::size_t> chosen,
                                            std::span<const std::uint32_t> keep_rows) {
    // replaced_by never forms a cycle: a word is not sent to a word whose own chain ends at it.
    std::unordered_map<std::uint32_t, std::uint32_t> replaced_by;
    // Follows the replacements from a row to the word that stays; a row that is not replaced is
    // its own answer. The walk ends because the map has no cycles.
    const auto final_word = [&](std::uint32_t row) {
        std::uint32_t last = row;
        for (auto at = replaced_by.find(last); at != replaced_by.end(); at = replaced_by.find(last))
            last = at->second;
        // Each word on the way now points at the end, so long chains are walked once.
        while (row != last) {
            // For 4 to 7 to 9, the end is 9: 4 is pointed at 9, then 7. The loop stops at the end
            // word, so the lookup always meets an existing entry and adds none.
            std::uint32_t& next = replaced_by[row];
            row = std::exchange(next, last);
        }
        return last;
    };
    std::vector<std::uint32_t> order;  // the replaced rows in the order they were chosen
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        // keep_rows runs parallel to `chosen` and must be at least as long.
        const std::uint32_t keep = keep_rows[i];
        for (const std::uint32_t row : findings.words_of(chosen[i])) {
            // Skips the keep word itself, a word an earlier finding has replaced, and a word that
            // would close a cycle. If 2 already goes to 1 and the next finding keeps 2, then 1 is
            // skipped, since 2 ends at 1; the merge still leaves one word.
            if (row == keep || replaced_by.contains(row) || final_word(keep) == row) continue;
            replaced_by.emplace(row, keep);
            order.push_back(row);
        }
    }
    std::vector<Replacement> replacements;
    std::unordered_map<std::uint32_t, std::size_t> replacement_of;  // by final keep row
    // A second pass, because a later finding may have replaced an earlier keep word. With 2 to 1
    // and then 1 to 5, both rows end at 5 and share one replacement. Walking `order`, not the map,
    // gives the result a fixed order.
    for (const std::uint32_t row : order) {
        const std::uint32_t target = final_word(row);
        // The index offered is the one a new replacement would get; if the target is known,
        // emplace leaves the old index in place. An index stays right as the vector grows, where a
        // pointer would not.
        auto [at, added] = replacement_of.emplace(target, replacements.size());
        if (added) replacements.push_back({{}, std::string(table.word(target))});
        replacements[at->second].words.emplace_back(table.word(row));
    }
    return replacements;
}

}  // namespace tessary
