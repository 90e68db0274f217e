// The driver's Rules options: the rules given, their summary, Remove of what they take, and
// Save Result to a file with or without dice rolls.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bench/driver_stages.h"
#include "engine/inspect/list_rules.h"
#include "engine/stored/word_list.h"
#include "engine/table/word_table_cache.h"

namespace tessary::bench {

struct RulesOptions {
    RuleSettings settings;
    bool summary = false;
    bool apply = false;
    std::string result_path;  // empty: no Save Result
    std::optional<unsigned> dice;

    // Whether any rule or action was asked for.
    bool wanted() const {
        return summary || apply || !result_path.empty() || settings.on != RuleSettings{}.on;
    }
};

// The usage text of the options below.
extern const char* const rules_usage_text;

// Takes `arg` when it is one of the Rules options, with `value` giving the argument after it;
// false for any other argument. Throws std::invalid_argument for a bad value of the driver's
// own (a --rule-length without its '-', a --dice that is not 2 to 9); the rules' own fields are
// checked by the rules.
bool parse_rules_option(std::string_view arg, const std::function<std::string_view()>& value,
                        RulesOptions& options);

// Throws std::invalid_argument when --dice comes without --rules-result.
void check_rules_options(const RulesOptions& options);

// Evaluates the rules on `table` (shown with `sort`), reports the stage "rules", prints the
// summary, saves the result and applies the Remove to `stored` ("rules-apply", then its undo
// "rules-apply-undo", after which it is applied again), calling `refresh` after each change of
// the list. A bad field is written to standard error and its rule takes nothing. False, with
// the message on standard error and nothing written, when Save Result is refused or fails.
bool run_rules(const RulesOptions& options, const WordTable& table, const SortState& sort,
               WordList& stored, WordTableCache& cache, const std::function<void()>& refresh,
               const StageReport& report);

}  // namespace tessary::bench
