// The driver's comparison with a second list: its options, the read of the reference, the
// comparison, an action on the stored list and the summary lines.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bench/driver_stages.h"
#include "engine/inspect/list_comparison.h"
#include "engine/stored/word_list.h"
#include "engine/table/word_table_cache.h"

namespace tessary::bench {

struct CompareOptions {
    std::string path;  // --compare OTHER; empty: no comparison
    bool match_case = false;
    std::optional<CompareAction> action;
    bool summary = false;
    // With --times the action's undo is timed too, and the action applied again after it.
    bool time_undo = false;
};

// The usage text of the options below.
extern const char* const compare_usage_text;

// Takes `arg` when it is one of the comparison's options, with `value` giving the argument
// after it; false for any other argument. Throws std::invalid_argument for a bad value.
bool parse_compare_option(std::string_view arg, const std::function<std::string_view()>& value,
                          CompareOptions& options);

// Throws std::invalid_argument when an option of the comparison comes without --compare.
void check_compare_options(const CompareOptions& options);

// Reads the reference, compares the stored list of the cache's last refresh with it and
// applies the action to `stored`, calling `refresh` after each change of it. With
// `options.summary`, prints the three summary lines to standard output. Reports the stages
// "compare-read", "compare", the action's name and, with `options.time_undo`, its undo
// ("NAME-undo", after which the action is applied again, untimed). When `lookup` is given, it
// receives the reference's words to look up as the comparison found them
// ("similar-reference"), before the action. False, with '#compare-error KIND' printed, when the
// reference cannot be read.
bool run_comparison(const CompareOptions& options, WordList& stored, WordTableCache& cache,
                    const std::function<void()>& refresh, const StageReport& report,
                    std::unique_ptr<ReferenceWords>* lookup = nullptr);

}  // namespace tessary::bench
