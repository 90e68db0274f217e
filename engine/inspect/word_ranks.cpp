// WordRanks: the chosen rows sorted by the first bytes of their sort keys, whole keys only
// where those tie.
#include "engine/inspect/word_ranks.h"

#include <algorithm>

#include "engine/orders/word_sort_key.h"
#include "engine/table/word_table_cache.h"

namespace tessary {

WordRanks::WordRanks(const WordTable& table, std::vector<std::uint32_t> rows)
    : rank_(table.row_count(), 0) {
    sort_rows(table, std::move(rows));
    for (std::size_t i = 0; i < rows_.size(); ++i) rank_[rows_[i]] = static_cast<std::uint32_t>(i);
}

// By the sort keys' first bytes, then each run of rows whose first bytes tie by their whole
// keys, made again for that run only, so that no arena of every key is held.
void WordRanks::sort_rows(const WordTable& table, std::vector<std::uint32_t> rows) {
    std::vector<Head> heads;
    heads.reserve(rows.size());
    std::string key;
    std::string scratch;
    for (const std::uint32_t row : rows) {
        key.clear();
        append_word_sort_key(table.word(row), key, scratch);
        heads.push_back({head_of(key), row});
    }
    std::vector<std::uint32_t>().swap(rows);
    std::sort(heads.begin(), heads.end(), [](const Head& a, const Head& b) {
        return a.bytes != b.bytes ? a.bytes < b.bytes : a.row < b.row;
    });
    for (std::size_t i = 0; i < heads.size();) {
        std::size_t j = i + 1;
        while (j < heads.size() && heads[j].bytes == heads[i].bytes) ++j;
        if (j - i > 1) sort_tied(table, heads.data() + i, heads.data() + j);
        i = j;
    }
    rows_.reserve(heads.size());
    for (const Head& h : heads) rows_.push_back(h.row);
}

void WordRanks::sort_tied(const WordTable& table, Head* begin, Head* end) {
    tied_keys_.clear();
    tied_.clear();
    for (Head* h = begin; h != end; ++h) {
        const std::size_t from = tied_keys_.size();
        append_word_sort_key(table.word(h->row), tied_keys_, scratch_);
        tied_.push_back({from, tied_keys_.size(), h->row});
    }
    const auto key_of = [this](const Tied& t) {
        return std::string_view(tied_keys_).substr(t.begin, t.end - t.begin);
    };
    std::sort(tied_.begin(), tied_.end(), [&](const Tied& a, const Tied& b) {
        const int by_key = key_of(a).compare(key_of(b));
        if (by_key != 0) return by_key < 0;
        return table.first_occurrence(a.row) < table.first_occurrence(b.row);
    });
    for (std::size_t k = 0; k < tied_.size(); ++k) begin[k].row = tied_[k].row;
}

std::uint64_t WordRanks::head_of(std::string_view key) noexcept {
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8; ++i)
        head = head << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return head;
}

}  // namespace tessary
