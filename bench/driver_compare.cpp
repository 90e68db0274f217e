// The driver's comparison with a second list (see driver_compare.h).
#include "bench/driver_compare.h"

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <utility>

#include "bench/read_failure_name.h"

namespace tessary::bench {
namespace {

// The spelling comes from compare_action_name, the same function that names the action's stage in
// run_comparison, so option and report cannot drift apart. A new action must be added to this list
// before the command line can reach it. An unknown name gives nullopt, which parse_compare_option
// turns into an exception.
std::optional<CompareAction> action_from_name(std::string_view name) {
    for (const CompareAction action :
         {CompareAction::RemoveFound, CompareAction::KeepFound, CompareAction::AddMissing}) {
        if (compare_action_name(action) == name) return action;
    }
    return std::nullopt;
}

// The "both" line carries a pair of figures for each list, because the shared words can have a
// different number of distinct spellings and of occurrences on either side.
void print_summary(const ListComparison& c) {
    std::printf("#compare only-here %zu %" PRIu64 "\n", c.only_here.distinct(),
                c.only_here.occurrences);
    std::printf("#compare both %zu %" PRIu64 " %zu %" PRIu64 "\n", c.both.distinct(),
                c.both.occurrences, c.both_there_distinct, c.both_there_occurrences);
    std::printf("#compare only-there %zu %" PRIu64 "\n", c.only_there.distinct(),
                c.only_there.occurrences);
}

}  // namespace

const char* const compare_usage_text =
    "--compare OTHER reads OTHER as the reference of \"Compare Lists\" (the clean-up done in\n"
    "memory, the file never written) and compares the stored list's distinct words with its\n"
    "own, after full lower-casing unless --compare-match-case. --compare-action\n"
    "remove-found|keep-found|add-missing applies that action to the stored list before the\n"
    "table is printed and before --write. --compare-summary prints, before the table,\n"
    "'#compare only-here D N', '#compare both D_HERE N_HERE D_THERE N_THERE' and\n"
    "'#compare only-there D N' (distinct words, occurrences). A failed read of OTHER prints\n"
    "'#compare-error not_found|undecodable|other' and exits 1. With --times: compare-read,\n"
    "compare, the action's name and NAME-undo (its undo, with the refresh, after which the\n"
    "action is done again).\n";

// `value` is called only in the branches that take an argument, so a switch such as
// --compare-summary leaves the next argument for the caller to parse.
bool parse_compare_option(std::string_view arg, const std::function<std::string_view()>& value,
                          CompareOptions& options) {
    if (arg == "--compare") {
        options.path = value();
    } else if (arg == "--compare-match-case") {
        options.match_case = true;
    } else if (arg == "--compare-summary") {
        options.summary = true;
    } else if (arg == "--compare-action") {
        // "keep-found" gives KeepFound; "keep" matches no whole name, gives nullopt and is refused
        // on the next line.
        options.action = action_from_name(value());
        if (!options.action)
            throw std::invalid_argument(
                "--compare-action takes remove-found, keep-found or add-missing");
    } else {
        return false;
    }
    return true;
}

// Meant to run once the whole command line is parsed, so that --compare-summary may stand before
// --compare. An empty path is what marks the comparison as not asked for.
void check_compare_options(const CompareOptions& options) {
    if (options.path.empty() && (options.match_case || options.summary || options.action))
        throw std::invalid_argument("the --compare- options need --compare OTHER");
}

bool run_comparison(const CompareOptions& options, WordList& stored, WordTableCache& cache,
                    const std::function<void()>& refresh, const StageReport& report,
                    std::unique_ptr<ReferenceWords>* lookup) {
    // Declared outside the try because the comparison and the lookup below still read it.
    CountedWords reference;
    try {
        reference = timed("compare-read", report, [&] { return read_reference(options.path); });
    } catch (const ReadError& error) {
        // Only the Other kind adds its message on standard error; every kind prints its fixed name
        // on standard output.
        if (error.failure() == ReadFailure::Other)
            std::fprintf(stderr, "tessary_bench: %s\n", error.what());
        std::printf("#compare-error %s\n", read_failure_name(error.failure()));
        return false;
    }
    const ListComparison comparison = timed("compare", report, [&] {
        // The shared pointer keeps the counted words alive for the whole comparison. The cache
        // must have been refreshed before, or there is nothing to compare.
        const std::shared_ptr<const CountedWords> here = cache.stored_counted();
        if (!here) throw std::logic_error("no table to compare");
        return compare_lists(*here, reference, options.match_case);
    });
    // Built from reference.words, so this has to stay ahead of the line that empties the
    // reference.
    if (lookup != nullptr) {
        *lookup = timed("similar-reference", report, [&] {
            return std::make_unique<ReferenceWords>(reference.words, options.match_case);
        });
    }
    // The reference's words are let go before the action is timed. Nothing below may read them;
    // the summary and the action work from the comparison alone.
    reference = CountedWords();
    if (options.summary) print_summary(comparison);
    if (options.action) {
        const CompareAction action = *options.action;
        // Captures by reference and may run twice, since a timed undo is followed by the action
        // again; the comparison must therefore stay unchanged until the end.
        const auto edit = [&] { return apply_compare_action(stored, comparison, action); };
        if (options.time_undo)
            time_edit_and_undo(
                compare_action_name(action), edit, stored, cache, refresh, report,
                [&] { return compare_action_memory_estimate(stored.size(), comparison, action); });
        else
            time_edit(compare_action_name(action), edit, cache, refresh, report);
    }
    return true;
}

}  // namespace tessary::bench
