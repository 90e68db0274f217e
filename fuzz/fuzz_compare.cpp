// Fuzz target: Compare Lists equals plain set code on small lists of spellings that meet with
// or without Match Case: its three parts and their counts, and each action, which one undo
// takes back exactly.
#include <cstddef>
#include <cstdint>

#include "engine/counting/word_counting.h"
#include "engine/edits/edit_history.h"
#include "engine/inspect/list_comparison.h"
#include "fuzz/fuzz_input.h"
#include "tests/engine/inspect/plain_list_comparison.h"

namespace {

using namespace tessary;
using namespace tessary::plain;

// Shared words are worked out once from each list. Without Match Case the two lists can spell the
// same word differently, so the figures for the second list cannot be taken from the first. Here
// the spellings of that second view go unchecked; only its distinct count and occurrences are
// compared.
void check_parts(const Words& here, const Words& there, bool match_case,
                 const ListComparison& got) {
    const auto here_keys = keys_of(here, match_case);
    const auto there_keys = keys_of(there, match_case);
    const Counted only_here = plain_part(here, there_keys, match_case, false);
    const Counted both = plain_part(here, there_keys, match_case, true);
    const Counted both_there = plain_part(there, here_keys, match_case, true);
    const Counted only_there = plain_part(there, here_keys, match_case, false);
    if (counted_of(got.only_here.words) != only_here || counted_of(got.both.words) != both ||
        counted_of(got.only_there.words) != only_there)
        __builtin_trap();
    if (got.only_here.occurrences != occurrences(only_here) ||
        got.both.occurrences != occurrences(both) ||
        got.only_there.occurrences != occurrences(only_there) ||
        got.both_there_distinct != both_there.size() ||
        got.both_there_occurrences != occurrences(both_there))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const std::uint8_t flags = in.byte();
    // Bit 0 sets Match Case and the bits above it, modulo 3, pick the action: flags 5 gives Match
    // Case on and action 5 >> 1 = 2.
    const bool match_case = flags & 1;
    const Words here = fuzz::words_of(in, kPool, 40);
    const Words there = fuzz::words_of(in, kPool, 40);
    const ListComparison comparison =
        compare_lists(count_words(WordList(here)), count_words(WordList(there)), match_case);
    check_parts(here, there, match_case, comparison);
    const auto action = static_cast<CompareAction>((flags >> 1) % 3);
    // The edit works on its own list, so that `here` stays unchanged as the input of the plain
    // action and as the list the undo must restore.
    WordList list(here);
    const EditStep step = apply_compare_action(list, comparison, action);
    if (list.to_vector() != plain_action(here, there, match_case, action)) __builtin_trap();
    // The step describes the edit just made, so it is undone on that same list with nothing in
    // between.
    undo_step(list, step);
    if (list.to_vector() != here) __builtin_trap();
    return 0;
}
