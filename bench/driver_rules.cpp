// The driver's Rules options (see driver_rules.h).
#include "bench/driver_rules.h"

#include <cinttypes>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "bench/driver_stages.h"
#include "engine/inspect/rules_result.h"

namespace tessary::bench {
namespace {

// The option that turns each rule on, with the field its value goes to (none for a switch).
struct RuleOption {
    // The full spelling with its dashes, compared whole with the argument.
    std::string_view name;
    RuleKind kind;
    // A pointer to a member of RuleSettings, so one loop can fill whichever field the rule uses.
    // The fields are strings: the text is stored as typed, and a bad number shows up only as an
    // error of the evaluation.
    std::string RuleSettings::*field;
};

// A rule with one text field, or none, needs only a line here to be parsed. --rule-length stays
// out because it fills two fields, and --rule-match-case because it turns no rule on.
const RuleOption kRuleOptions[] = {
    {"--rule-count", RuleKind::Count, &RuleSettings::min_count},
    {"--rule-keep", RuleKind::Keep, &RuleSettings::keep_pattern},
    {"--rule-drop", RuleKind::Drop, &RuleSettings::drop_pattern},
    {"--rule-no-prefix", RuleKind::NoPrefix, nullptr},
    {"--rule-no-suffix", RuleKind::NoSuffix, nullptr},
    {"--rule-two-slips", RuleKind::TwoSlips, nullptr},
    {"--rule-unique-prefix", RuleKind::UniquePrefix, &RuleSettings::prefix_length},
    {"--rule-top", RuleKind::Top, &RuleSettings::top_words},
};

// Splits at the first dash: "3-9" gives 3 and 9, "3-" leaves the end empty and "-9" leaves the
// start empty. Text without a dash throws before any setting is changed. The parts are not checked
// as numbers here.
void parse_length(std::string_view text, RuleSettings& settings) {
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos)
        throw std::invalid_argument("--rule-length takes A-B (A or B may be empty)");
    settings.set_on(RuleKind::Length);
    settings.length_from = text.substr(0, dash);
    settings.length_to = text.substr(dash + 1);
}

// Accepts exactly one digit: "6" gives 6, while "10" fails on its size. The size is tested first,
// so text[0] is not read from an empty argument. The one-character form only works while
// kMaxDiceSides is at most 9.
unsigned parse_dice(std::string_view text) {
    if (text.size() != 1 || text[0] < '0' + static_cast<int>(kMinDiceSides) ||
        text[0] > '0' + static_cast<int>(kMaxDiceSides))
        throw std::invalid_argument("--dice takes a number of sides from 2 to 9");
    return static_cast<unsigned>(text[0] - '0');
}

// The field errors, one line each, naming the rule's option.
void report_field_errors(const RulesResult& result) {
    // The index doubles as the RuleKind, so result.rules must stay in the order of that enum, with
    // its values running from 0.
    for (std::size_t k = 0; k < kRuleKinds; ++k) {
        const RuleOutcome& rule = result.rules[k];
        if (rule.on && !rule.error.empty()) {
            const std::string_view name = rule_name(static_cast<RuleKind>(k));
            // A string_view need not end in a zero byte, so the name is printed with its length,
            // which printf wants as an int.
            std::fprintf(stderr, "tessary_bench: --rule-%.*s: %s\n", static_cast<int>(name.size()),
                         name.data(), rule.error.c_str());
        }
    }
}

// Lines follow the order of the rule kinds, not that of the command line. A rule with a bad field
// is still on, so it gets its line too.
void print_summary(const RulesResult& result) {
    for (std::size_t k = 0; k < kRuleKinds; ++k) {
        const RuleOutcome& rule = result.rules[k];
        if (!rule.on) continue;
        const std::string_view name = rule_name(static_cast<RuleKind>(k));
        std::printf("#rule %.*s %zu %" PRIu64 "\n", static_cast<int>(name.size()), name.data(),
                    rule.words, rule.occurrences);
    }
    // Printed even when no rule is on.
    std::printf("#rules remain %zu %" PRIu64 "\n", result.remaining_words,
                result.remaining_occurrences);
}

// Every handled failure ends as a message on standard error and false, which run_rules passes on.
// Exceptions of other types go through to the caller.
bool save_result(const RulesOptions& options, const WordTable& table, const RulesResult& result,
                 bool in_word_order) {
    try {
        // Gathering the words sits inside the try together with the save, so a refusal or write
        // error from either is reported the same way.
        const WordList words =
            remaining_words(table, result, rules_threads(table.row_count()), in_word_order);
        if (save_rules_result(options.result_path, words, options.dice) == SaveOutcome::Saved)
            return true;
        std::fprintf(stderr, "tessary_bench: %s: permission denied\n", options.result_path.c_str());
    } catch (const ResultRefused& e) {
        std::fprintf(stderr, "tessary_bench: %s\n", e.what());
    } catch (const WriteError& e) {
        std::fprintf(stderr, "tessary_bench: %s\n", e.what());
    }
    return false;
}

}  // namespace

const char* const rules_usage_text =
    "Rules, in their fixed order, each on the words the ones before left (the table as shown):\n"
    "  --rule-length A-B          length in code points from A to B (3-9, 3-, -9)\n"
    "  --rule-count N             count at least N\n"
    "  --rule-keep PATTERN        only words where the ICU pattern is found\n"
    "  --rule-drop PATTERN        no word where it is found\n"
    "  --rule-match-case          the patterns match case (else case-insensitively)\n"
    "  --rule-no-prefix           no word a proper prefix of another\n"
    "  --rule-no-suffix           no word a proper suffix of another\n"
    "  --rule-two-slips           no two words one slip apart (the more common stays)\n"
    "  --rule-unique-prefix K     the first K code points tell every word (the more common stays)\n"
    "  --rule-top N               at most N words, the most common\n"
    "--rules-summary prints, before the table, '#rule NAME D N' per rule given (D distinct words\n"
    "and N occurrences it took), then '#rules remain D N'. --rules-apply removes what the rules\n"
    "take from the stored list before the table is printed and before --write. --rules-result\n"
    "OUT [--dice S] writes the words that remain to OUT in the Word order, or 'ROLL<TAB>WORD'\n"
    "lines for S-sided dice (2 to 9); a refused save exits 1 and writes nothing. A bad field is\n"
    "written to standard error and its rule takes nothing. With --times: rules (the evaluation),\n"
    "rules-apply (the Remove with the refresh) and rules-apply-undo.\n";

// The table is searched first, then the options that do not fit it. "--rule-count 5" turns Count
// on and stores "5" in min_count; --rule-no-prefix has no field, so `value` is not called and the
// next argument stays unread.
bool parse_rules_option(std::string_view arg, const std::function<std::string_view()>& value,
                        RulesOptions& options) {
    RuleSettings& settings = options.settings;
    for (const RuleOption& option : kRuleOptions) {
        if (arg != option.name) continue;
        settings.set_on(option.kind);
        if (option.field != nullptr) settings.*option.field = value();
        return true;
    }
    if (arg == "--rule-length") {
        parse_length(value(), settings);
    } else if (arg == "--rule-match-case") {
        // One switch sets the flag of both patterns, and it turns neither rule on by itself.
        settings.keep_match_case = settings.drop_match_case = true;
    } else if (arg == "--rules-summary") {
        options.summary = true;
    } else if (arg == "--rules-apply") {
        options.apply = true;
    } else if (arg == "--rules-result") {
        options.result_path = value();
    } else if (arg == "--dice") {
        options.dice = parse_dice(value());
    } else {
        return false;
    }
    return true;
}

// The dice are used only when the result is saved, so without a path they would be silently
// ignored. Run this after parsing, as --dice may come before --rules-result.
void check_rules_options(const RulesOptions& options) {
    if (options.dice && options.result_path.empty())
        throw std::invalid_argument("--dice needs --rules-result OUT");
}

bool run_rules(const RulesOptions& options, const WordTable& table, const SortState& sort,
               WordList& stored, WordTableCache& cache, const std::function<void()>& refresh,
               const StageReport& report) {
    // `sort` must be the order `table` is really in, since both the evaluation and the save are
    // told by this flag that the rows already stand in Word order. A descending Word sort does not
    // count.
    const bool in_word_order = sort == SortState{SortColumn::Word, SortOrder::Asc};
    const RulesResult result = timed("rules", report, [&] {
        return evaluate_rules(
            table, options.settings,
            {.threads = rules_threads(table.row_count()), .rows_in_word_order = in_word_order});
    });
    // Field errors do not end the run: the other rules still take their words, and the summary,
    // save and Remove go ahead.
    report_field_errors(result);
    if (options.summary) print_summary(result);
    // Saving comes before the Remove, so a failed save returns with the stored list unchanged, and
    // the words saved come from the table that the rules were evaluated on.
    if (!options.result_path.empty() && !save_result(options, table, result, in_word_order))
        return false;
    // The edit is run again after its undo, so the list ends with the taken words removed. `table`
    // and `result` are captured by reference and must last through both runs.
    if (options.apply) {
        time_edit_and_undo(
            "rules-apply", [&] { return remove_taken_words(stored, table, result); }, stored, cache,
            refresh, report);
    }
    return true;
}

}  // namespace tessary::bench
