// The driver's replace by pattern (see driver_replace.h).
#include "bench/driver_replace.h"

#include <cinttypes>
#include <cstdio>
#include <stdexcept>

#include "engine/inspect/pattern_replace.h"

namespace tessary::bench {
namespace {

// Reads the preview alone, so the figures can be printed before the stored list is touched.
void print_summary(const ReplacePreview& preview) {
    std::printf("#replace changed %zu %" PRIu64 "\n", preview.changed_words(),
                preview.changed_occurrences);
    std::printf("#replace emptied %zu %" PRIu64 "\n", preview.emptied_words,
                preview.emptied_occurrences);
}

}  // namespace

const char* const replace_usage_text =
    "--replace PATTERN REPLACEMENT replaces, as \"Replace All\" does, every match of the ICU\n"
    "regular expression PATTERN in each word the table shows by REPLACEMENT (ICU's syntax:\n"
    "$1 a group, \\ quotes the next character), case-insensitively unless\n"
    "--replace-match-case, in the stored list before the table is printed and before --write.\n"
    "--replace-summary prints, before the table, '#replace changed D N' and\n"
    "'#replace emptied D N' (distinct shown words whose result differs, or is empty, and their\n"
    "occurrences in the table). A pattern that does not compile or runs too long, or a result\n"
    "that a list cannot hold, exits 1 with the message on standard error and prints no table.\n"
    "With --times: replace-preview (finding what changes), replace (the edit with the refresh)\n"
    "and replace-undo (its undo, with the refresh).\n";

bool parse_replace_option(std::string_view arg, const std::function<std::string_view()>& value,
                          ReplaceOptions& options) {
    if (arg == "--replace") {
        // Each call of `value` takes the next argument, so these two statements must keep their
        // order: --replace a b gives the pattern a and the replacement b. Setting the optional is
        // what marks the replace as asked for.
        options.pattern = std::string(value());
        options.replacement = value();
    } else if (arg == "--replace-match-case") {
        options.match_case = true;
    } else if (arg == "--replace-summary") {
        options.summary = true;
    } else {
        return false;
    }
    return true;
}

// Tests whether a pattern was given, not whether it has text. It belongs after the whole command
// line is parsed, since the options may come in any order.
void check_replace_options(const ReplaceOptions& options) {
    if (!options.pattern && (options.match_case || options.summary))
        throw std::invalid_argument("the --replace- options need --replace PATTERN REPLACEMENT");
}

// options.pattern must be set, as it is dereferenced unchecked. Everything that can refuse the
// replace comes before the edit, so a refusal leaves the stored list as it was.
bool run_replace(const ReplaceOptions& options, WordList& stored, WordTableCache& cache,
                 const WordTable& table, const std::function<void()>& refresh,
                 const StageReport& report) {
    // A pattern that does not compile or runs too long throws, and ends the driver with its
    // message, as any failure does.
    const WordPattern pattern(*options.pattern, options.match_case);
    // The preview is timed apart from the edit, which then works from its result.
    const ReplacePreview preview = timed("replace-preview", report, [&] {
        return preview_replace(table, pattern, options.replacement);
    });
    // Tested before the summary, so a refused replace prints no '#replace' lines.
    if (preview.refusal) {
        std::fprintf(stderr, "tessary_bench: nothing was replaced: %s\n",
                     refusal_message(*preview.refusal).c_str());
        return false;
    }
    if (options.summary) print_summary(preview);
    // The edit runs a second time after its undo, so `table` and `preview` must stay valid until
    // this call returns. The last callable supplies the memory estimate for this same edit.
    time_edit_and_undo(
        "replace", [&] { return apply_replace(stored, table, preview); }, stored, cache, refresh,
        report, [&] { return replace_apply_memory_estimate(table, preview); });
    return true;
}

}  // namespace tessary::bench
