// The driver's --similar option: the findings printed, the search and a merge timed.
#include "bench/driver_similar.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace tessary {
namespace {

// Turns the --similar arguments into options, runs the search over a table, and prints and times
// the result. parse_similar_option takes one argument at a time; check_similar_options can judge
// only after the last, since --similar may follow the options that narrow it. run_similar then
// searches, prints and, only when run.report is set, replays a merge. The merge comes last because
// it edits the stored list.
double milliseconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

bool print_findings(const WordTable& table, const SimilarFindings& findings) {
    // Static because stdout goes on using the buffer after this function returns, up to its
    // closing at exit.
    static char buffer[1 << 20];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    for (std::size_t f = 0; f < findings.size(); ++f) {
        // Empty before the first word and a TAB from then on, so three words get two TABs and none
        // trails.
        const char* separator = "";
        for (const std::uint32_t row : findings.words_of(f)) {
            const std::string_view word = table.word(row);
            std::fputs(separator, stdout);
            // Written by size because a string_view need not end in a NUL.
            std::fwrite(word.data(), 1, word.size(), stdout);
            separator = "\t";
        }
        std::fputc('\n', stdout);
    }
    // The writes above go unchecked: ferror remembers their failures, and the flush brings out
    // those that buffering held back, such as a full disk.
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

// A merge as the window's "Merge" runs it, of the first 1,000 findings, with its refresh.
void time_merge(const SimilarRun& run, WordTableCache& cache,
                const std::shared_ptr<WordList>& stored, const WordTable& table,
                const SimilarFindings& findings) {
    // With 3 findings this holds 0, 1, 2; with 5,000 it stops at 999. keep[i] is the word kept for
    // finding chosen[i].
    std::vector<std::size_t> chosen(std::min<std::size_t>(1000, findings.size()));
    std::vector<std::uint32_t> keep;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        chosen[i] = i;
        keep.push_back(findings.words_of(i)[0]);
    }
    const auto start = std::chrono::steady_clock::now();
    const EditStep step =
        replace_entries(*stored, merge_replacements(table, findings, chosen, keep));
    // The cache is told of the edit before the refresh; false says the step was done, not undone.
    cache.stored_edited(step, false);
    // Held in a variable so that freeing the table falls after the report, outside the measured
    // time.
    const WordTable merged = cache.refresh(stored, run.alter, run.view, run.sort);
    run.report("similar-merge", milliseconds_since(start));
}

std::optional<SimilarKind> similar_kind_named(std::string_view name) {
    if (name == "letters") return SimilarKind::SameLetters;
    if (name == "slips") return SimilarKind::OneSlip;
    return std::nullopt;
}

std::size_t min_length_of(std::string_view text) {
    std::size_t n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    // from_chars stops quietly at the first character that is no digit: "12x" gives 12 with end at
    // the x, so the second test refuses it. Empty text and "-1" fail by the error code.
    if (error != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument("--similar-min-length takes a number");
    return n;
}

}  // namespace

const char* const similar_usage_text =
    "--similar-min-length N leaves words of fewer than N code points out of both kinds\n"
    "(\"Shortest word\"; 1, everything, by default). --similar-skip-case leaves out of slips\n"
    "the pairs whose words are equal after full lower-casing. With --compare OTHER (and\n"
    "--compare-match-case as there), each finding's keep word is its word of highest count\n"
    "that OTHER has, when OTHER has any; --times then adds 'similar-reference', the lookup of\n"
    "OTHER built.\n";

bool parse_similar_option(std::string_view arg, const std::function<std::string_view()>& value,
                          SimilarOptions& options) {
    if (arg == "--similar") {
        // value() is called only in branches that take a value, so --similar-skip-case does not
        // use up the argument after it.
        options.kind = similar_kind_named(value());
        if (!options.kind) throw std::invalid_argument("--similar takes letters or slips");
    } else if (arg == "--similar-min-length") {
        options.min_length = min_length_of(value());
    } else if (arg == "--similar-skip-case") {
        options.skip_case_pairs = true;
    } else {
        return false;
    }
    return true;
}

void check_similar_options(const SimilarOptions& options) {
    // Options are recognised by differing from their defaults, so a lone --similar-min-length 1
    // passes.
    if (!options.kind && (options.min_length != 1 || options.skip_case_pairs))
        throw std::invalid_argument("the --similar- options need --similar letters|slips");
}

bool run_similar(const SimilarRun& run, WordTableCache& cache,
                 const std::shared_ptr<WordList>& stored, const WordTable& table) {
    const auto start = std::chrono::steady_clock::now();
    const SimilarFindings findings =
        find_similar_words(table, run.kind,
                           {.threads = similar_threads(table.row_count()),
                            .min_length = run.min_length,
                            .skip_case_pairs = run.skip_case_pairs,
                            .reference = run.reference});
    if (run.report) {
        // The time is taken before anything is printed, so the speed of the output does not count.
        run.report(run.kind == SimilarKind::SameLetters ? "similar-letters" : "similar-slips",
                   milliseconds_since(start));
    }
    if (!print_findings(table, findings)) return false;
    if (run.report) time_merge(run, cache, stored, table, findings);
    return true;
}

}  // namespace tessary
