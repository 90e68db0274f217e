// Fuzz target: the findings of Similar Words, both kinds, equal the plain references (every
// pair through the textbook distance, letter keys through ICU's string classes) on small
// tables of hard characters, altered and narrowed, on one or two threads and in many passes.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/inspect/similar_words.h"
#include "engine/table/word_table_cache.h"
#include "fuzz/fuzz_input.h"
#include "tests/engine/inspect/plain_similar_words.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessary;
    fuzz::Input in(data, size);
    const std::uint8_t flags = in.byte();
    const std::uint8_t search_byte = in.byte();
    const ViewOptions view = fuzz::view_of(in, flags);
    auto stored = std::make_shared<WordList>(fuzz::words_of(in, plain::kPieces, 40));
    WordTableCache cache;
    const WordTable table =
        cache.refresh(stored, fuzz::alter_of(flags), view, {SortColumn::Count, SortOrder::Desc});
    const SimilarSearch search{.threads = 1u + (search_byte & 1),
                               .slip_pass_entries = 1u + (search_byte >> 1)};
    if (plain::lines_of(table, find_similar_words(table, SimilarKind::SameLetters, search)) !=
        plain::plain_letter_groups(table))
        __builtin_trap();
    if (plain::lines_of(table, find_similar_words(table, SimilarKind::OneSlip, search)) !=
        plain::plain_slip_pairs(table))
        __builtin_trap();
    return 0;
}
