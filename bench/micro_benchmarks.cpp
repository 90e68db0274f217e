// Micro benchmarks of the engine's stages on generated word lists (Google Benchmark).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/word_generator.h"
#include "engine/counting/word_counting.h"
#include "engine/file/csv_format.h"
#include "engine/file/word_list_file.h"
#include "engine/inspect/pattern_replace.h"
#include "engine/inspect/similar_words.h"
#include "engine/inspect/word_pattern.h"
#include "engine/orders/word_orders.h"
#include "engine/orders/word_sort_key.h"
#include "engine/rules/word_table.h"
#include "engine/stored/word_list.h"
#include "engine/support/byte_scan.h"
#include "engine/table/word_table_cache.h"
#include "engine/unicode/unicode_text.h"

namespace {

using namespace tessary;

// Generated file text of `words` words, made once per size; about 24 distinct words in 100.
const std::string& sample_text(std::int64_t words) {
    // References to map elements stay valid when other sizes are added, so callers may hold the
    // returned text while further samples are made.
    static std::map<std::int64_t, std::string> texts;
    auto [it, inserted] = texts.try_emplace(words);
    if (inserted) {
        bench::GeneratorOptions options;
        options.words = static_cast<std::uint64_t>(words);
        // Multiplying before dividing keeps the integer share exact: 100,000 words give a
        // vocabulary of 24,000. Below 5 words the share rounds down to 0 (4 * 24 / 100), and the
        // maximum raises it to 1.
        options.vocabulary = std::max<std::uint64_t>(1, options.words * 24 / 100);
        it->second = bench::generate_word_list_text(options);
    }
    return it->second;
}

// Parsed and cleaned words of the sample text, built on the first call for a size and shared
// afterwards. The result is a shared pointer because WordTableCache::refresh takes its list that
// way, and repeated calls give the same list object. An empty pointer in the map means that the
// list has not been built yet.
const std::shared_ptr<const WordList>& sample_list(std::int64_t words) {
    static std::map<std::int64_t, std::shared_ptr<const WordList>> lists;
    auto& list = lists[words];
    if (!list)
        list =
            std::make_shared<const WordList>(clean_fields(parse_fields(sample_text(words))).words);
    return list;
}

// The distinct words of a sample, in first-occurrence order.
const WordList& sample_vocabulary(std::int64_t words) {
    static std::map<std::int64_t, WordList> vocabularies;
    auto [it, inserted] = vocabularies.try_emplace(words);
    if (inserted) {
        // Default view options set no search text, and the counter's rows supply the words, one
        // row for each distinct word.
        for (const WordCount& pair : filter_word_counter(*sample_list(words), ViewOptions{})) {
            it->second.push_back(pair.word);
        }
    }
    return it->second;
}

// Picks the sample's distinct words that are pure ASCII, or with false those that hold at least
// one non-ASCII byte. The words are copied into strings of their own, so a benchmark may reorder
// them without touching the shared vocabulary.
std::vector<std::string> vocabulary_words(std::int64_t words, bool ascii) {
    std::vector<std::string> picked;
    for (std::string_view word : sample_vocabulary(words)) {
        if (is_ascii(word) == ascii) picked.emplace_back(word);
    }
    return picked;
}

// These sizes serve both as benchmark arguments and as fixed sample sizes. Since samples are kept
// per size, benchmarks that use the same size measure the same words.
constexpr std::int64_t small_list = 100'000;
constexpr std::int64_t large_list = 1'000'000;

// Passed to Apply by benchmarks whose argument 0 is a word count; it registers one run for each
// size and reports in milliseconds.
void list_sizes(benchmark::internal::Benchmark* b) {
    b->Arg(small_list)->Arg(large_list)->Unit(benchmark::kMillisecond);
}

// Reports the rate in words of the list. Argument 0 must be the word count, so benchmarks that use
// it as a flag, or that work on distinct words, set their item count themselves.
void set_words_processed(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- byte scans: argument 1 for the SSE2 form (where built with it), 0 for the scalar one ----

void set_bytes_processed(benchmark::State& state, const std::string& text) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_count_field_separators(benchmark::State& state) {
    const std::string& text = sample_text(large_list);
    // The form is chosen before the loop, so the timed part holds no test of the argument. Both
    // forms need the same signature for this conditional to compile.
    const auto count = state.range(0) ? count_field_separators : scalar::count_field_separators;
    for (auto _ : state) benchmark::DoNotOptimize(count(text));
    set_bytes_processed(state, text);
}
BENCHMARK(BM_count_field_separators)->Arg(1)->Arg(0)->ArgName("sse2");

// Every non-ASCII byte of a file's text, found one after another as lower_words does.
void BM_find_non_ascii(benchmark::State& state) {
    const std::string& text = sample_text(large_list);
    const auto find = state.range(0) ? find_non_ascii : scalar::find_non_ascii;
    for (auto _ : state) {
        std::size_t found = 0;
        // Each search resumes one byte after the last hit, so the count is of bytes, not
        // characters: a two-byte character at 5 and 6 is found at 5, then again at 6. A result at
        // or past the text's size ends the loop, and a hit on the last byte leads to one more
        // search over an empty range.
        for (std::size_t pos = find(text.data(), 0, text.size()); pos < text.size();
             pos = find(text.data(), pos + 1, text.size())) {
            ++found;
        }
        benchmark::DoNotOptimize(found);
    }
    set_bytes_processed(state, text);
}
BENCHMARK(BM_find_non_ascii)->Arg(1)->Arg(0)->ArgName("sse2");

// ---- reading ----

void BM_parse_fields(benchmark::State& state) {
    const std::string& text = sample_text(state.range(0));
    for (auto _ : state) {
        // parse_fields takes over the string it is given, so every iteration needs a fresh copy.
        // Copying runs with the clock stopped, because it would otherwise be counted as parsing
        // time.
        state.PauseTiming();
        std::string copy = text;
        state.ResumeTiming();
        benchmark::DoNotOptimize(parse_fields(std::move(copy)));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    set_words_processed(state);
}
BENCHMARK(BM_parse_fields)->Apply(list_sizes);

void BM_clean_fields(benchmark::State& state) {
    const WordList raw = parse_fields(sample_text(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(clean_fields(raw));
    set_words_processed(state);
}
BENCHMARK(BM_clean_fields)->Apply(list_sizes);

// A generated file on disk for the whole reader, removed when the benchmark ends.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& content) {
        // mkstemp overwrites the X characters with the name it chose, so the template has to be a
        // writable array and not a string literal.
        char name[] = "/tmp/tessary_micro_XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) throw std::runtime_error("mkstemp failed");
        path_ = name;
        // One write call has to take the whole content; a partial write counts as a failure,
        // because a shortened file would give a misleading measurement.
        const bool written =
            ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
        ::close(fd);
        if (!written) throw std::runtime_error("could not write " + path_);
    }
    // The object owns the file on disk. A copy would remove the same path a second time, and could
    // do so while the first object is still in use.
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

void BM_read_safe_words_tessary(benchmark::State& state) {
    // Written before the loop, so that creating the file is not timed. The object must outlive the
    // loop, since each iteration opens the path again.
    const TemporaryFile file(sample_text(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            read_safe_words_tessary(file.path(), [](const std::string&) { return false; }));
    }
    set_words_processed(state);
}
BENCHMARK(BM_read_safe_words_tessary)->Apply(list_sizes);

// ---- the straightforward stages of word_table.h ----

AlterOptions alter_of(std::int64_t code) {
    // Fills the switches from the bits of code in the order ignore case, remove non-alpha, remove
    // duplicates, so bits can be combined: 5 is 1 + 4 and turns on the first and the last.
    return {(code & 1) != 0, (code & 2) != 0, (code & 4) != 0};
}

// Argument 1: which alteration (1 ignore case, 2 remove non-alpha, 4 remove duplicates).
void BM_alter_temp_tessary(benchmark::State& state) {
    const WordList& stored = *sample_list(state.range(0));
    const AlterOptions options = alter_of(state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(alter_temp_tessary(stored, options));
    set_words_processed(state);
}
BENCHMARK(BM_alter_temp_tessary)
    ->ArgsProduct({{large_list}, {1, 2, 4}})
    ->ArgNames({"words", "option"})
    ->Unit(benchmark::kMillisecond);

void BM_filter_word_counter(benchmark::State& state) {
    const WordList& working = *sample_list(state.range(0));
    ViewOptions view;
    // Argument 1 chooses between no search text and a search for one letter, so the two runs show
    // what text matching adds to the counting.
    view.search_text = state.range(1) ? "a" : "";
    for (auto _ : state) benchmark::DoNotOptimize(filter_word_counter(working, view));
    set_words_processed(state);
}
BENCHMARK(BM_filter_word_counter)
    ->ArgsProduct({{large_list}, {0, 1}})
    ->ArgNames({"words", "search"})
    ->Unit(benchmark::kMillisecond);

// Argument 1: the column (1 Word, 2 Length, 3 Count).
void BM_sort_word_counter(benchmark::State& state) {
    const WordCounter counter = filter_word_counter(*sample_list(state.range(0)), ViewOptions{});
    // The column argument is cast straight to the enum, so the numbers registered below have to
    // match the values of SortColumn.
    const SortState sort{static_cast<SortColumn>(state.range(1)), SortOrder::Asc};
    for (auto _ : state) {
        state.PauseTiming();
        WordCounter copy = counter;
        state.ResumeTiming();
        benchmark::DoNotOptimize(sort_word_counter(std::move(copy), sort));
    }
    // Sorting works on table rows, so the rate is per distinct word and not per word of the list.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(counter.size()));
}
BENCHMARK(BM_sort_word_counter)
    ->ArgsProduct({{large_list}, {1, 2, 3}})
    ->ArgNames({"words", "column"})
    ->Unit(benchmark::kMillisecond);

// ---- the parts of the cached refresh ----

void BM_count_words(benchmark::State& state) {
    const WordList& working = *sample_list(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(count_words(working));
    set_words_processed(state);
}
BENCHMARK(BM_count_words)->Apply(list_sizes);

// Ignore Case on the counted distinct words instead of on every word.
void BM_count_altered(benchmark::State& state) {
    // Counting is done once beforehand, so the loop measures the alteration of finished counts.
    // The item rate is per distinct word, unlike in BM_count_words, where it is per word of the
    // list.
    const CountedWords counted = count_words(*sample_list(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(count_altered(counted, AlterOptions{true, false, false}));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(counted.words.size()));
}
BENCHMARK(BM_count_altered)->Apply(list_sizes);

// Word sort keys of the distinct words. Argument 0: 1 for ASCII words, 0 for non-ASCII ones.
void BM_word_sort_key(benchmark::State& state) {
    const std::vector<std::string> words = vocabulary_words(small_list, state.range(0) != 0);
    std::string key, scratch;
    for (auto _ : state) {
        for (const std::string& word : words) {
            // Keys are appended, so without this the key would grow from word to word. Clearing
            // and reusing the two strings also lets them keep their capacity, which leaves most
            // allocations out of the measurement.
            key.clear();
            append_word_sort_key(word, key, scratch);
            benchmark::DoNotOptimize(key.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(words.size()));
}
BENCHMARK(BM_word_sort_key)->Arg(1)->Arg(0)->ArgName("ascii");

// order_by_word leaves the counted words unchanged, so the same input serves all iterations and no
// untimed copy is needed, unlike in BM_sort_word_counter.
void BM_order_by_word(benchmark::State& state) {
    const CountedWords counted = count_words(*sample_list(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(order_by_word(counted));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(counted.words.size()));
}
BENCHMARK(BM_order_by_word)->Apply(list_sizes);

// Orders by the counts alone, without passing the words. The counts run parallel to the distinct
// words, so the number of words serves as the item count.
void BM_order_by_count(benchmark::State& state) {
    const CountedWords counted = count_words(*sample_list(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(order_by_value(counted.counts));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(counted.words.size()));
}
BENCHMARK(BM_order_by_count)->Apply(list_sizes);

// ---- the cached display refresh ----

const SortState word_asc{SortColumn::Word, SortOrder::Asc};

// Opening: a new cache, alterations off, Word ascending. Argument 1: 0 counts only, 1 sorts.
void BM_refresh_open(benchmark::State& state) {
    const auto& stored = sample_list(state.range(0));
    const SortState sort = state.range(1) ? word_asc : SortState{};
    for (auto _ : state) {
        // A cache made inside the loop starts empty each time. Its construction and destruction
        // are part of the measured time here, whereas the benchmarks below that use PauseTiming
        // keep them out.
        WordTableCache cache;
        benchmark::DoNotOptimize(cache.refresh(stored, AlterOptions{}, ViewOptions{}, sort));
    }
    set_words_processed(state);
}
BENCHMARK(BM_refresh_open)
    ->ArgsProduct({{small_list, large_list}, {0, 1}})
    ->ArgNames({"words", "sorted"})
    ->Unit(benchmark::kMillisecond);

ViewOptions search_view(std::string text) {
    ViewOptions view;
    view.search_text = std::move(text);
    return view;
}

// Later search keystrokes on an open list: the text alternates so that no result is reused.
void BM_refresh_keystroke(benchmark::State& state) {
    const auto& stored = sample_list(state.range(0));
    WordTableCache cache;
    // This untimed refresh opens the list, so the first timed iteration already finds the counts
    // and the Word order prepared.
    cache.refresh(stored, AlterOptions{}, ViewOptions{}, word_asc);
    const std::vector<ViewOptions> views = {search_view("e"), search_view("er")};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache.refresh(stored, AlterOptions{}, views[i++ % 2], word_asc));
    }
}
BENCHMARK(BM_refresh_keystroke)->Apply(list_sizes);

// The first search keystroke after opening, when nothing of the search is cached yet.
void BM_refresh_first_keystroke(benchmark::State& state) {
    const auto& stored = sample_list(state.range(0));
    const ViewOptions typed = search_view("e");
    for (auto _ : state) {
        state.PauseTiming();
        // The cache lives on the heap so that both its creation and its release can be placed in
        // paused sections. A local object would be destroyed at the end of the loop body, after
        // timing has resumed.
        auto cache = std::make_unique<WordTableCache>();
        cache->refresh(stored, AlterOptions{}, ViewOptions{}, word_asc);
        state.ResumeTiming();
        benchmark::DoNotOptimize(cache->refresh(stored, AlterOptions{}, typed, word_asc));
        state.PauseTiming();
        cache.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_refresh_first_keystroke)->Apply(list_sizes);

// A heading click that sorts by a column not sorted before. Argument 1: the column.
void BM_refresh_heading_click(benchmark::State& state) {
    const auto& stored = sample_list(state.range(0));
    const SortState clicked{static_cast<SortColumn>(state.range(1)), SortOrder::Asc};
    for (auto _ : state) {
        state.PauseTiming();
        auto cache = std::make_unique<WordTableCache>();
        // Opening with no column selected leaves the clicked column's order to be worked out in
        // the timed refresh. A cache kept across iterations would already hold that order from the
        // second one on.
        cache->refresh(stored, AlterOptions{}, ViewOptions{}, SortState{});
        state.ResumeTiming();
        benchmark::DoNotOptimize(cache->refresh(stored, AlterOptions{}, ViewOptions{}, clicked));
        state.PauseTiming();
        cache.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_refresh_heading_click)
    ->ArgsProduct({{large_list}, {1, 2, 3}})
    ->ArgNames({"words", "column"})
    ->Unit(benchmark::kMillisecond);

// Ticking an alteration switch on an open list sorted by Word: the first time, nothing cached.
// Argument 1: which alteration (1 ignore case, 2 remove non-alpha, 4 remove duplicates).
void BM_refresh_alter_switch(benchmark::State& state) {
    const auto& stored = sample_list(state.range(0));
    // The alteration differs from the opening state in one switch, while view and sort stay the
    // same, so the timed refresh shows the cost of that switch.
    const AlterOptions switched = alter_of(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        auto cache = std::make_unique<WordTableCache>();
        cache->refresh(stored, AlterOptions{}, ViewOptions{}, word_asc);
        state.ResumeTiming();
        benchmark::DoNotOptimize(cache->refresh(stored, switched, ViewOptions{}, word_asc));
        state.PauseTiming();
        cache.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_refresh_alter_switch)
    ->ArgsProduct({{large_list}, {1, 2, 4}})
    ->ArgNames({"words", "option"})
    ->Unit(benchmark::kMillisecond);

// ---- word rules ----

// Argument 0: 1 for ASCII words, 0 for words holding non-ASCII characters.
void BM_to_lower(benchmark::State& state) {
    // The words are picked before the loop; ASCII and non-ASCII words are measured apart, so that
    // the cost of one kind does not hide in an average over both.
    const std::vector<std::string> words = vocabulary_words(small_list, state.range(0) != 0);
    for (auto _ : state) {
        for (const std::string& word : words) benchmark::DoNotOptimize(to_lower(word));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(words.size()));
}
BENCHMARK(BM_to_lower)->Arg(1)->Arg(0)->ArgName("ascii");

// Neighbouring vocabulary words, so that many pairs share a prefix or differ only in case.
void BM_cmp_items_words(benchmark::State& state) {
    std::vector<std::string> words = vocabulary_words(small_list, state.range(0) != 0);
    std::sort(words.begin(), words.end());
    for (auto _ : state) {
        // Compares each word with its predecessor, so n words make n - 1 comparisons, which is
        // also the number of items reported below.
        for (std::size_t i = 1; i < words.size(); ++i) {
            benchmark::DoNotOptimize(cmp_items_words(words[i - 1], words[i]));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(words.size() - 1));
}
BENCHMARK(BM_cmp_items_words)->Arg(1)->Arg(0)->ArgName("ascii");

// ---- replace by pattern ----

// One matcher over the vocabulary, every match of a vowel replaced. Argument 0: 1 for ASCII
// words (the widening and narrowing copies), 0 for words holding other characters (ICU's).
void BM_pattern_replace_all(benchmark::State& state) {
    const std::vector<std::string> words = vocabulary_words(small_list, state.range(0) != 0);
    const WordPattern pattern("[aeiou]", false);
    PatternMatcher matcher = pattern.matcher();
    std::string out;
    for (auto _ : state) {
        for (const std::string& word : words)
            benchmark::DoNotOptimize(matcher.replace_all(word, "<$0>", out));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(words.size()));
}
BENCHMARK(BM_pattern_replace_all)->Arg(1)->Arg(0)->ArgName("ascii");

// The preview of a replace that changes about a tenth of the table's words, in parts.
void BM_preview_replace(benchmark::State& state) {
    const auto& stored = sample_list(state.range(0));
    WordTableCache cache;
    const WordTable table = cache.refresh(stored, AlterOptions{}, ViewOptions{}, word_asc);
    const WordPattern pattern("ing$|ed$|s$|y$|er$", false);
    for (auto _ : state) benchmark::DoNotOptimize(preview_replace(table, pattern, ""));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(table.row_count()));
}
BENCHMARK(BM_preview_replace)->Apply(list_sizes);

// ---- Similar Words: a keystroke in Find over a million findings and more ----

// The One Slip Apart findings of a generated list of some 1.6 million distinct words.
struct SlipSample {
    SlipSample() {
        bench::GeneratorOptions options;
        options.words = 10'000'000;
        options.vocabulary = 2'400'000;
        stored = std::make_shared<const WordList>(
            clean_fields(parse_fields(bench::generate_word_list_text(options))).words);
        table = cache.refresh(stored, {}, {}, {});
        findings = find_similar_words(table, SimilarKind::OneSlip,
                                      {.threads = similar_threads(table.row_count())});
        search = std::make_unique<FindingSearch>(table, findings);
    }
    std::shared_ptr<const WordList> stored;
    WordTableCache cache;
    WordTable table;
    SimilarFindings findings;
    std::unique_ptr<FindingSearch> search;
};

// Argument 1: a text that many words hold ("er"), 0: one that almost none do ("qzx").
void BM_find_in_findings(benchmark::State& state) {
    static const SlipSample sample;
    const std::string text = state.range(0) != 0 ? "er" : "qzx";
    const unsigned threads = similar_threads(sample.table.row_count());
    std::size_t shown = 0;
    for (auto _ : state) shown = sample.search->find(text, threads).findings.size();
    state.counters["findings"] = static_cast<double>(sample.findings.size());
    state.counters["shown"] = static_cast<double>(shown);
}
BENCHMARK(BM_find_in_findings)->Arg(1)->Arg(0)->ArgName("common")->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which reads the library's own command-line flags and runs the benchmarks
// registered above.
BENCHMARK_MAIN();
