// Fuzz target: the cached word table agrees with the plain rules for arbitrary lists, options,
// search texts and sort states, across a sequence of refreshes, edits, undos and redos. The
// edits run in place with their history; the plain edits of word_table.h give the expected
// lists.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/edits/edit_history.h"
#include "engine/file/text_codec.h"
#include "engine/rules/word_table.h"
#include "engine/table/word_table_cache.h"
#include "fuzz/fuzz_input.h"

namespace {

using tessary::fuzz::Input;
using tessary::fuzz::valid_or_empty;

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

// The words picked by a byte: one or two words of the list, or a chunk of the input.
std::vector<std::string> picked_words(Input& in, const tessary::WordList& list) {
    const std::uint8_t pick = in.byte();
    if (list.empty() || (pick & 3) == 0) return {valid_or_empty(in.chunk())};
    std::vector<std::string> words{std::string(list[in.byte() % list.size()])};
    if (pick & 4) words.emplace_back(list[in.byte() % list.size()]);
    return words;
}

// One edit command, undo or redo, chosen by `kind`, applied to the cache's list in place and,
// for the expectation, through the plain edits to `states` (the lists after each step done,
// `done` of them applied).
void run_edit(Input& in, std::uint8_t kind, tessary::WordList& stored,
              tessary::EditHistory& history, tessary::WordTableCache& cache,
              std::vector<tessary::WordList>& states, std::size_t& done) {
    if (kind >= 3) {
        const bool undo = kind == 3;
        const tessary::EditStep* step = undo ? history.undo(stored) : history.redo(stored);
        if (step == nullptr) return;
        cache.stored_edited(*step, undo);
        if (undo) {
            --done;
        } else {
            ++done;
        }
        return;
    }
    tessary::WordList expected = states[done];
    tessary::EditStep step;
    if (kind == 0) {
        const std::string word = valid_or_empty(in.chunk());
        step = tessary::append_entry(stored, word);
        expected = tessary::append_word(expected, word);
    } else {
        const std::vector<std::string> words = picked_words(in, stored);
        const std::string new_word = kind == 2 ? valid_or_empty(in.chunk()) : std::string();
        step = kind == 1 ? tessary::remove_entries(stored, words)
                         : tessary::replace_entries(stored, words, new_word);
        for (const std::string& w : words) {
            expected = kind == 1 ? tessary::remove_word(expected, w)
                                 : tessary::replace_word(expected, w, new_word);
        }
    }
    cache.stored_edited(step, false);
    if (!(stored == expected)) __builtin_trap();
    if (!step.changes_list()) return;
    history.record(std::move(step));
    states.resize(++done);
    states.push_back(std::move(expected));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const std::uint8_t word_count = in.byte() % 24;
    tessary::WordList stored_words;
    for (int i = 0; i < word_count && !in.done(); ++i)
        stored_words.push_back(valid_or_empty(in.chunk()));
    auto stored = std::make_shared<tessary::WordList>(std::move(stored_words));
    std::vector<tessary::WordList> states{*stored};
    std::size_t done = 0;
    tessary::EditHistory history;

    tessary::WordTableCache cache;
    for (int step = 0; step < 8 && !in.done(); ++step) {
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
        // Two edits at most between refreshes, each an insert, remove, edit, undo or redo.
        for (int edits = (sort_byte >> 4) % 3; edits > 0; --edits)
            run_edit(in, in.byte() % 5, *stored, history, cache, states, done);
        if (!(*stored == states[done])) __builtin_trap();

        const tessary::WordTable table = cache.refresh(stored, alter, view, sort);
        const tessary::WordList working = tessary::alter_temp_tessary(*stored, alter);
        const tessary::WordCounter expected =
            tessary::sort_word_counter(tessary::filter_word_counter(working, view), sort);
        if (!(table.to_counter() == expected)) __builtin_trap();
        if (!(*cache.working_list() == working)) __builtin_trap();
        check_totals(table);
        check_sorted(table, sort);
    }
    return 0;
}
