// Fuzz target: the cached word table agrees with the plain rules for arbitrary lists, options,
// search texts and sort states, across a sequence of refreshes and edits.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/text_codec.h"
#include "engine/word_table.h"
#include "engine/word_table_cache.h"

namespace {

// Reads the input front to back; runs out into zeros.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // A run of bytes up to the next 0x01 (or the end).
    std::string_view chunk() {
        const std::size_t start = pos_;
        while (pos_ < size_ && data_[pos_] != 1) ++pos_;
        std::string_view out(reinterpret_cast<const char*>(data_) + start, pos_ - start);
        if (pos_ < size_) ++pos_;
        return out;
    }
    bool done() const { return pos_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

std::string valid_or_empty(std::string_view text) {
    return tessary::is_valid_utf8(text) ? std::string(text) : std::string();
}

void check_sorted(const tessary::WordTable& table, const tessary::SortState& sort) {
    if (sort.selected_col != tessary::SortColumn::Word) return;
    const bool descending = sort.sorting_order == tessary::SortOrder::Desc;
    for (std::size_t i = 1; i < table.row_count(); ++i) {
        const int c = tessary::cmp_items_words(table.row(i - 1).word, table.row(i).word);
        if (descending ? c < 0 : c > 0) __builtin_trap();
    }
}

void check_totals(const tessary::WordTable& table) {
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < table.row_count(); ++i) total += table.row(i).count;
    if (table.totals().unique_words != table.row_count()) __builtin_trap();
    if (table.totals().total_words != total) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const std::uint8_t word_count = in.byte() % 24;
    tessary::WordList stored_words;
    for (int i = 0; i < word_count && !in.done(); ++i) stored_words.push_back(valid_or_empty(in.chunk()));
    auto stored = std::make_shared<const tessary::WordList>(std::move(stored_words));

    tessary::WordTableCache cache;
    for (int step = 0; step < 6 && !in.done(); ++step) {
        const std::uint8_t flags = in.byte();
        tessary::AlterOptions alter{bool(flags & 1), bool(flags & 2), bool(flags & 4)};
        tessary::ViewOptions view;
        view.match_case = flags & 8;
        view.match_word = flags & 16;
        view.filter = static_cast<tessary::CategoryFilter>((flags >> 5) % 3);
        const std::uint8_t sort_byte = in.byte();
        tessary::SortState sort{static_cast<tessary::SortColumn>(sort_byte % 4),
                                static_cast<tessary::SortOrder>((sort_byte >> 2) % 3)};
        view.search_text = valid_or_empty(in.chunk());
        if (sort_byte & 0x80) {  // an edit hands the cache a new stored list
            stored = std::make_shared<const tessary::WordList>(
                tessary::append_word(*stored, valid_or_empty(in.chunk())));
        }

        const tessary::WordTable table = cache.refresh(stored, alter, view, sort);
        const tessary::WordList working = tessary::alter_temp_tessary(*stored, alter);
        const tessary::WordCounter expected = tessary::sort_word_counter(
            tessary::filter_word_counter(working, view), sort);
        if (!(table.to_counter() == expected)) __builtin_trap();
        if (!(*cache.working_list() == working)) __builtin_trap();
        check_totals(table);
        check_sorted(table, sort);
    }
    return 0;
}
