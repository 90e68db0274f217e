// Fuzz target: the rules agree with their plain versions (tests/engine/inspect/plain_rules.h)
// on small fuzzed tables, with any alteration, search, sort, set of rules, field values and
// number of parts.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file/text_codec.h"
#include "engine/inspect/list_rules.h"
#include "engine/table/word_table_cache.h"
#include "fuzz/fuzz_input.h"
#include "tests/engine/inspect/plain_rules.h"

namespace {

using namespace tessary;

using tessary::fuzz::Input;

// Patterns that compile and cannot run long: anchors, classes and case.
const char* const kPatterns[] = {"a",        "^a",    "e$",      "[aeiou]{2}", "\\p{Lu}",
                                 "^.{2,3}$", "[0-9]", "\\u00E9", "(.)\\1",     "^[[:lower:]]+$"};

// Builds settings whose fields must all parse, since the caller traps on any field error. Each
// value is therefore reduced to a range first, and fields are filled even for rules that are
// switched off.
RuleSettings fuzzed_rules(Input& in) {
    RuleSettings s;
    const unsigned on = in.byte() | unsigned{in.byte()} << 8;
    for (std::size_t k = 0; k < kRuleKinds; ++k) s.on[k] = (on >> k & 1) != 0;
    const unsigned from = in.byte() % 5;
    // Adding to `from` keeps the upper length from falling below the lower one. With `from` 3, a
    // byte of 6 gives 4, which is even and leaves the field empty, while a byte of 7 gives 5 and
    // is written out.
    const unsigned to = from + in.byte() % 5;
    s.length_from = from == 0 ? "" : std::to_string(from);
    s.length_to = to % 2 == 0 ? "" : std::to_string(to);
    s.min_count = std::to_string(in.byte() % 4);
    s.keep_pattern = kPatterns[in.byte() % std::size(kPatterns)];
    s.drop_pattern = kPatterns[in.byte() % std::size(kPatterns)];
    s.keep_match_case = (in.byte() & 1) != 0;
    s.drop_match_case = (in.byte() & 1) != 0;
    // The added 1 keeps this field and the next from being zero: they span 1 to 4 and 1 to 40.
    s.prefix_length = std::to_string(1 + in.byte() % 4);
    s.top_words = std::to_string(1 + in.byte() % 40);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const std::uint8_t options = in.byte();
    const AlterOptions alter{.ignore_case = (options & 1) != 0,
                             .remove_non_alpha = (options & 2) != 0,
                             .remove_duplicates = false};
    const SortState sorts[] = {{SortColumn::None, SortOrder::None},
                               {SortColumn::Word, SortOrder::Asc},
                               {SortColumn::Count, SortOrder::Desc},
                               {SortColumn::Length, SortOrder::Asc}};
    // Bits 2 and 3 index the four sorts, so options 4 gives Word ascending.
    const SortState sort = sorts[(options >> 2) & 3];
    ViewOptions view;
    if ((options & 16) != 0) {
        view.search_text = std::string(1, static_cast<char>('a' + in.byte() % 5));
        view.match_case = (options & 32) != 0;
    }
    // Settings and thread count are read before the words, because the word loop may use up the
    // rest of the input.
    const RuleSettings settings = fuzzed_rules(in);
    const unsigned threads = 1 + in.byte() % 4;
    std::vector<std::string> words;
    // An empty chunk still consumes its separator, so the loop moves on even when the word is
    // skipped.
    while (!in.done() && words.size() < 200) {
        const std::string_view word = in.chunk();
        if (!word.empty() && is_valid_utf8(word)) words.emplace_back(word);
    }
    const auto stored = std::make_shared<WordList>(words);
    WordTableCache cache;
    const WordTable table = cache.refresh(stored, alter, view, sort);
    // The word order flag is true for just one of the four sorts, the one where the table's rows
    // were requested by word ascending.
    const RulesResult result =
        evaluate_rules(table, settings,
                       {.threads = threads,
                        .rows_in_word_order = sort == SortState{SortColumn::Word, SortOrder::Asc}});
    if (result.field_errors.any()) __builtin_trap();  // every fuzzed field is good
    const plain::PlainResult expected = plain::plain_rules(table, settings);
    // The plain version is given no thread count, so one expected result must hold for any number
    // of parts.
    if (result.taken_by != expected.taken_by) __builtin_trap();
    // Rules that are off are compared too; each expected pair holds words first, then occurrences.
    for (std::size_t k = 0; k < kRuleKinds; ++k) {
        if (result.rules[k].words != expected.taken[k].first) __builtin_trap();
        if (result.rules[k].occurrences != expected.taken[k].second) __builtin_trap();
    }
    return 0;
}
