// The driver's --similar option: the Similar Words findings of the table, and their timings.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/inspect/similar_words.h"
#include "engine/rules/table_types.h"
#include "engine/stored/word_list.h"
#include "engine/table/word_table_cache.h"

namespace tessary {

// The --similar options: the kind, and the narrowing of "Shortest word" and "Skip pairs that
// differ only in case".
struct SimilarOptions {
    std::optional<SimilarKind> kind;  // --similar letters|slips; nothing: no search
    std::size_t min_length = 1;       // --similar-min-length N
    bool skip_case_pairs = false;     // --similar-skip-case
};

// The usage text of the options below.
extern const char* const similar_usage_text;

// Takes `arg` when it is one of the options above, with `value` giving the argument after it;
// false for any other argument. Throws std::invalid_argument for a bad value.
bool parse_similar_option(std::string_view arg, const std::function<std::string_view()>& value,
                          SimilarOptions& options);

// Throws std::invalid_argument when a narrowing option comes without --similar.
void check_similar_options(const SimilarOptions& options);

struct SimilarRun {
    SimilarKind kind = SimilarKind::SameLetters;
    std::size_t min_length = 1;
    bool skip_case_pairs = false;
    const ReferenceWords* reference = nullptr;  // the keep words it has come first
    AlterOptions alter;
    ViewOptions view;
    SortState sort;
    // Given each stage's name and milliseconds when timing; null when not.
    std::function<void(std::string_view, double)> report;
};

// Prints the findings of `table` to standard output, one line each, its words separated by
// TAB, the keep word first. When timing, reports the search as "similar-letters" or
// "similar-slips", then "similar-merge": the first 1,000 findings merged into the stored list
// with the refresh after it. False when standard output failed.
bool run_similar(const SimilarRun& run, WordTableCache& cache,
                 const std::shared_ptr<WordList>& stored, const WordTable& table);

}  // namespace tessary
