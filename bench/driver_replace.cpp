// The driver's replace by pattern (see driver_replace.h).
#include "bench/driver_replace.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <stdexcept>

#include "engine/inspect/pattern_replace.h"

namespace tessary::bench {
namespace {

template <typename Step>
auto timed(std::string_view name, const ReplaceStageReport& report, Step&& step) {
    const auto start = std::chrono::steady_clock::now();
    auto result = step();
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    report(name, elapsed.count());
    return result;
}

void print_summary(const ReplacePreview& preview) {
    std::printf("#replace changed %zu %" PRIu64 "\n", preview.changed_words(),
                preview.changed_occurrences);
    std::printf("#replace emptied %zu %" PRIu64 "\n", preview.emptied_words,
                preview.emptied_occurrences);
}

// The replace with its refresh, then its undo, both timed, and the replace again.
void apply_timed(const ReplacePreview& preview, WordList& stored, WordTableCache& cache,
                 const WordTable& table, const std::function<void()>& refresh,
                 const ReplaceStageReport& report) {
    const EditStep step = timed("replace", report, [&] {
        EditStep done = apply_replace(stored, table, preview);
        cache.stored_edited(done, false);
        refresh();
        return done;
    });
    timed("replace-undo", report, [&] {
        undo_step(stored, step);
        cache.stored_edited(step, true);
        refresh();
        return 0;
    });
    redo_step(stored, step);
    cache.stored_edited(step, false);
    refresh();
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

void check_replace_options(const ReplaceOptions& options) {
    if (!options.pattern && (options.match_case || options.summary))
        throw std::invalid_argument("the --replace- options need --replace PATTERN REPLACEMENT");
}

bool run_replace(const ReplaceOptions& options, WordList& stored, WordTableCache& cache,
                 const WordTable& table, const std::function<void()>& refresh,
                 const ReplaceStageReport& report) {
    // A pattern that does not compile or runs too long throws, and ends the driver with its
    // message, as any failure does.
    const WordPattern pattern(*options.pattern, options.match_case);
    const ReplacePreview preview = timed("replace-preview", report, [&] {
        return preview_replace(table, pattern, options.replacement);
    });
    if (preview.refusal) {
        std::fprintf(stderr, "tessary_bench: nothing was replaced: %s\n",
                     refusal_message(*preview.refusal).c_str());
        return false;
    }
    if (options.summary) print_summary(preview);
    apply_timed(preview, stored, cache, table, refresh, report);
    return true;
}

}  // namespace tessary::bench
