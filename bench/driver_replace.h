// The driver's replace by pattern: its options, the preview of the shown words that change,
// the summary lines and the edit of the stored list.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bench/driver_stages.h"
#include "engine/stored/word_list.h"
#include "engine/table/word_table_cache.h"

namespace tessary::bench {

struct ReplaceOptions {
    std::optional<std::string> pattern;  // --replace PATTERN REPLACEMENT; none: no replace
    std::string replacement;
    bool match_case = false;
    bool summary = false;
};

// The usage text of the options below.
extern const char* const replace_usage_text;

// Takes `arg` when it is one of the replace's options, with `value` giving each argument after
// it; false for any other argument.
bool parse_replace_option(std::string_view arg, const std::function<std::string_view()>& value,
                          ReplaceOptions& options);

// Throws std::invalid_argument when an option of the replace comes without --replace.
void check_replace_options(const ReplaceOptions& options);

// Replaces in the words of `table` (the last refresh of `cache` over `stored`) and applies the
// result to `stored`, calling `refresh` after each change of it. With `options.summary`,
// prints the two summary lines to standard output first. Reports the stages
// "replace-preview", "replace" and "replace-undo" (after which the replace is applied again,
// untimed). False, with the message on standard error, when the replace is refused; throws
// PatternSyntaxError, PatternTimedOut or PatternReplacementError (word_pattern.h).
bool run_replace(const ReplaceOptions& options, WordList& stored, WordTableCache& cache,
                 const WordTable& table, const std::function<void()>& refresh,
                 const StageReport& report);

}  // namespace tessary::bench
