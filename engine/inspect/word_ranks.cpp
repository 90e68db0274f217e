// WordRanks: the chosen rows sorted by the first bytes of their sort keys on several threads,
// whole keys only where those tie.
#include "engine/inspect/word_ranks.h"

#include <algorithm>

#include "engine/inspect/digit_sort.h"
#include "engine/orders/word_sort_key.h"
#include "engine/support/parallel_tasks.h"
#include "engine/table/word_table_cache.h"

namespace tessary {
namespace {

using Head = WordRanks::Head;

std::uint64_t head_of(std::string_view key) noexcept {
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8; ++i)
        head = head << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return head;
}

// Sorts runs of tied heads by their whole keys, then by first occurrence.
class TieSorter {
public:
    void sort(const WordTable& table, Head* begin, Head* end) {
        keys_.clear();
        tied_.clear();
        for (Head* h = begin; h != end; ++h) {
            const std::size_t from = keys_.size();
            append_word_sort_key(table.word(h->row), keys_, scratch_);
            tied_.push_back({from, keys_.size(), h->row});
        }
        const auto key_of = [this](const Tied& t) {
            return std::string_view(keys_).substr(t.begin, t.end - t.begin);
        };
        std::sort(tied_.begin(), tied_.end(), [&](const Tied& a, const Tied& b) {
            const int by_key = key_of(a).compare(key_of(b));
            if (by_key != 0) return by_key < 0;
            return table.first_occurrence(a.row) < table.first_occurrence(b.row);
        });
        for (std::size_t k = 0; k < tied_.size(); ++k) begin[k].row = tied_[k].row;
    }

private:
    struct Tied {
        std::size_t begin, end;  // the key in keys_
        std::uint32_t row;
    };
    std::string keys_;
    std::vector<Tied> tied_;
    std::string scratch_;
};

}  // namespace

WordRanks::WordRanks(const WordTable& table, std::vector<std::uint32_t> rows, unsigned threads)
    : rank_(table.row_count(), 0) {
    threads = std::max(1u, threads);
    sort_rows(table, std::move(rows), threads);
    run_in_ranges(rows_.size(), threads, [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) rank_[rows_[i]] = static_cast<std::uint32_t>(i);
    });
}

// By the sort keys' first bytes, then each run of rows whose first bytes tie by their whole
// keys, made again for that run only, so that no arena of every key is held.
void WordRanks::sort_rows(const WordTable& table, std::vector<std::uint32_t> rows,
                          unsigned threads) {
    std::vector<Head> heads(rows.size());
    run_in_ranges(rows.size(), threads, [&](std::size_t from, std::size_t to) {
        std::string key;
        std::string scratch;
        for (std::size_t i = from; i < to; ++i) {
            key.clear();
            append_word_sort_key(table.word(rows[i]), key, scratch);
            heads[i] = {head_of(key), rows[i]};
        }
    });
    std::vector<std::uint32_t>().swap(rows);
    sort_by_digit(
        heads, [](const Head& h) { return static_cast<std::size_t>(h.bytes >> 48); },
        [](const Head& a, const Head& b) {
            return a.bytes != b.bytes ? a.bytes < b.bytes : a.row < b.row;
        },
        threads);
    // Each thread takes the tied runs that start in its share.
    run_in_ranges(heads.size(), threads, [&](std::size_t from, std::size_t to) {
        TieSorter ties;
        std::size_t i = from;
        while (i > 0 && i < to && heads[i].bytes == heads[i - 1].bytes) ++i;
        while (i < to) {
            std::size_t j = i + 1;
            while (j < heads.size() && heads[j].bytes == heads[i].bytes) ++j;
            if (j - i > 1) ties.sort(table, heads.data() + i, heads.data() + j);
            i = j;
        }
    });
    rows_.resize(heads.size());
    run_in_ranges(heads.size(), threads, [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) rows_[i] = heads[i].row;
    });
}

}  // namespace tessary
