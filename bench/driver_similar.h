// The driver's --similar option: the Similar Words findings of the table, and their timings.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/inspect/similar_words.h"
#include "engine/rules/table_types.h"
#include "engine/stored/word_list.h"
#include "engine/table/word_table_cache.h"

namespace tessary {

// "letters" or "slips"; nothing for any other text.
std::optional<SimilarKind> similar_kind_named(std::string_view name);

struct SimilarRun {
    SimilarKind kind = SimilarKind::SameLetters;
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
